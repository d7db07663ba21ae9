#include "engine/backends/soft/SoftFrameSetup.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

struct SoftFrameSetup::Corner {
    double x = 0, y = 0;  // target pixels, y down
    double fx = 0, fy = 0;  // the same, before snapping
    double u = 0, v = 0;
    Color4B color;
};

namespace {

constexpr double kFixedOne = 65536.0;

uint32_t wrapFixed(double value) {
    // Beyond 2^62 (absurd input) the value is meaningless anyway; only stay defined.
    if (!(std::fabs(value) < 4.0e18)) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(std::nearbyint(value))));
}

uint32_t pack(Color4B c) {
    return static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b) << 16 |
           static_cast<uint32_t>(c.a) << 24;
}

// GL rasterisers hold window positions in fixed point with 8 bits below the pixel: an edge
// the design transform leaves a hair short of a pixel centre lands on it, and which pixels a
// quad covers follows from that, not from the float.
double snap(double pixels) { return std::nearbyint(pixels * 256.0) / 256.0; }

int clampedPixel(double first, int lo, int hi) {
    if (!(first > lo)) return lo;
    if (first > hi) return hi;
    return static_cast<int>(first);
}

// GL's rule for a pixel centre that lies exactly on an edge, in its window coordinates (y up):
// a left or bottom edge takes it, a right or top edge does not. Rows here run down, so a
// centre on an edge belongs to the rows below the top one; columns are as GL has them.
// First column whose centre is at or right of `edge`, kept within [lo, hi].
int firstColumnFrom(double edge, int lo, int hi) { return clampedPixel(std::ceil(edge - 0.5), lo, hi); }
// First row whose centre lies below `edge` (rows counted downwards), kept within [lo, hi].
int firstRowBelow(double edge, int lo, int hi) { return clampedPixel(std::floor(edge - 0.5) + 1.0, lo, hi); }

// The plane through three corners' values of one attribute, in fixed point, `scale` units a
// unit of the attribute, less `offset` units.
struct PlaneBasis {
    double x0, y0, ex1, ey1, ex2, ey2, det;
    PlaneBasis(double ax, double ay, double bx, double by, double cx, double cy)
        : x0(ax), y0(ay), ex1(bx - ax), ey1(by - ay), ex2(cx - ax), ey2(cy - ay), det(ex1 * ey2 - ex2 * ey1) {}
    SoftPlane plane(double a0, double a1, double a2, double scale, double offset) const {
        const double da1 = a1 - a0, da2 = a2 - a0;
        const double perX = (da1 * ey2 - da2 * ey1) / det;
        const double perY = (ex1 * da2 - ex2 * da1) / det;
        SoftPlane p;
        p.origin = wrapFixed((a0 + perX * (0.5 - x0) + perY * (0.5 - y0)) * scale - offset);
        p.perColumn = wrapFixed(perX * scale);
        p.perRow = wrapFixed(perY * scale);
        return p;
    }
};

bool same(double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// The fourth corner follows from the other three (a parallelogram whose texture coordinates
// and colours are affine over it): one set of planes serves both triangles, as GL's two
// per-triangle interpolations then agree.
bool affine(const Quad& q, double blx, double bly, double brx, double bry, double tlx, double tly, double trx,
            double try_) {
    if (!same(blx + trx, brx + tlx) || !same(bly + try_, bry + tly)) return false;
    if (!same(q.bl.u + q.tr.u, q.br.u + q.tl.u) || !same(q.bl.v + q.tr.v, q.br.v + q.tl.v)) return false;
    auto sums = [](Color4B a, Color4B b, Color4B c, Color4B d) {
        return a.r + b.r == c.r + d.r && a.g + b.g == c.g + d.g && a.b + b.b == c.b + d.b && a.a + b.a == c.a + d.a;
    };
    return sums(q.bl.color, q.tr.color, q.br.color, q.tl.color);
}

}  // namespace

SoftFrameSetup::SoftFrameSetup(const AffineTransform& m, int targetWidth, int targetHeight, int viewportX,
                               int viewportY, int viewportWidth, int viewportHeight) {
    // GL: window x = vx + (clip x + 1) * vw / 2, window y likewise from the bottom; the target's
    // rows run from the top, so y flips.
    const double hw = viewportWidth * 0.5, hh = viewportHeight * 0.5;
    a_ = hw * m.a;
    c_ = hw * m.c;
    tx_ = hw * m.tx + viewportX + hw;
    b_ = -hh * m.b;
    d_ = -hh * m.d;
    ty_ = -hh * m.ty + (targetHeight - viewportY - hh);
    clipX0_ = std::max(0, viewportX);
    clipX1_ = std::min(targetWidth, viewportX + viewportWidth);
    clipY0_ = std::max(0, targetHeight - viewportY - viewportHeight);
    clipY1_ = std::min(targetHeight, targetHeight - viewportY);
}

void SoftFrameSetup::addQuad(const Quad& quad, const SoftPicture& picture, SoftBlend blend,
                             std::vector<SoftPrimitive>& out) const {
    add(quad, picture, blend, true, out);
}

PixelRect SoftFrameSetup::bounds(const Quad& q) const {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true, finite = true;
    for (const Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        const double x = a_ * v->x + c_ * v->y + tx_, y = b_ * v->x + d_ * v->y + ty_;
        finite = finite && std::isfinite(x) && std::isfinite(y);
        minX = first ? x : std::min(minX, x);
        maxX = first ? x : std::max(maxX, x);
        minY = first ? y : std::min(minY, y);
        maxY = first ? y : std::max(maxY, y);
        first = false;
    }
    const PixelRect clip{clipX0_, clipY0_, clipX1_, clipY1_};
    // Not a number anywhere: addQuad drops it, but say the whole viewport rather than guess.
    if (!finite) return clip;
    auto whole = [](double v) { return static_cast<int>(std::max(-1.0e9, std::min(1.0e9, v))); };
    return PixelRect{whole(std::floor(minX) - 1), whole(std::floor(minY) - 1), whole(std::ceil(maxX) + 1),
                     whole(std::ceil(maxY) + 1)}
        .intersect(clip);
}

void SoftFrameSetup::addQuadAsTriangles(const Quad& quad, const SoftPicture& picture, SoftBlend blend,
                                        std::vector<SoftPrimitive>& out) const {
    const std::size_t first = out.size();
    add(quad, picture, blend, false, out);
    for (std::size_t i = first; i < out.size(); ++i) out[i].upright = false;
}

void SoftFrameSetup::add(const Quad& quad, const SoftPicture& picture, SoftBlend blend, bool allowRect,
                         std::vector<SoftPrimitive>& out) const {
    if (clipX0_ >= clipX1_ || clipY0_ >= clipY1_) return;
    Corner bl, br, tl, tr;
    auto map = [&](Corner& c, const Vertex& v) {
        c.fx = a_ * v.x + c_ * v.y + tx_;
        c.fy = b_ * v.x + d_ * v.y + ty_;
        c.x = snap(c.fx);
        c.y = snap(c.fy);
        c.u = v.u;
        c.v = v.v;
        c.color = v.color;
        return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.u) && std::isfinite(c.v);
    };
    if (!map(bl, quad.bl) || !map(br, quad.br) || !map(tl, quad.tl) || !map(tr, quad.tr)) return;

    const bool isAffine = affine(quad, bl.x, bl.y, br.x, br.y, tl.x, tl.y, tr.x, tr.y);
    const bool upright = bl.x == tl.x && br.x == tr.x && bl.y == br.y && tl.y == tr.y;
    if (!(allowRect && upright && isAffine)) {
        // Planes through the quad's (bl, br, tl) when it is affine, so both triangles (and the
        // rectangle it would be if upright) carry the same bits; else each its own, as GL does.
        const Plane3 quadPlanes{&bl, &br, &tl};
        addTriangle(bl, br, tl, quadPlanes, picture, blend, out);
        addTriangle(tl, br, tr, isAffine ? quadPlanes : Plane3{&tl, &br, &tr}, picture, blend, out);
        return;
    }
    SoftPrimitive p;
    p.shape = SoftPrimitive::Shape::Rect;
    p.x0 = firstColumnFrom(std::min(bl.x, br.x), clipX0_, clipX1_);
    p.x1 = firstColumnFrom(std::max(bl.x, br.x), clipX0_, clipX1_);
    p.y0 = firstRowBelow(std::min(bl.y, tl.y), clipY0_, clipY1_);
    p.y1 = firstRowBelow(std::max(bl.y, tl.y), clipY0_, clipY1_);
    if (p.x0 >= p.x1 || p.y0 >= p.y1) return;
    if (fillPlanes(p, {&bl, &br, &tl}, picture, blend)) out.push_back(p);
}

bool SoftFrameSetup::fillPlanes(SoftPrimitive& p, const Plane3& corners, const SoftPicture& picture,
                                SoftBlend blend) {
    const Corner& q0 = *corners.a;
    const Corner& q1 = *corners.b;
    const Corner& q2 = *corners.c;
    const PlaneBasis basis(q0.fx, q0.fy, q1.fx, q1.fy, q2.fx, q2.fy);
    if (!(std::fabs(basis.det) > 0.0) || !std::isfinite(basis.det)) return false;
    p.blend = blend;
    p.picture = picture;
    const double tw = picture.pixels ? picture.width : 1, th = picture.pixels ? picture.height : 1;
    // Texel centres at whole values: GL samples texel i's centre at u = (i + 0.5) / width.
    p.u = basis.plane(q0.u, q1.u, q2.u, tw * kFixedOne, 0.5 * kFixedOne);
    p.v = basis.plane(q0.v, q1.v, q2.v, th * kFixedOne, 0.5 * kFixedOne);
    p.upright = p.u.perRow == 0 && p.v.perColumn == 0;
    p.flatColor = q0.color == q1.color && q0.color == q2.color;
    p.color = pack(q0.color);
    if (!p.flatColor) {
        auto channel = [&](int i, uint8_t Color4B::*m) {
            // Half a unit up so that truncating the fixed-point value rounds it.
            p.channels[i] = basis.plane(q0.color.*m, q1.color.*m, q2.color.*m, kFixedOne, -0.5 * kFixedOne);
        };
        channel(0, &Color4B::r);
        channel(1, &Color4B::g);
        channel(2, &Color4B::b);
        channel(3, &Color4B::a);
    }
    return true;
}

void SoftFrameSetup::addTriangle(const Corner& a, const Corner& b, const Corner& c, const Plane3& planeCorners,
                                 const SoftPicture& picture, SoftBlend blend, std::vector<SoftPrimitive>& out) const {
    SoftPrimitive p;
    p.shape = SoftPrimitive::Shape::Triangle;
    // Sorted top to bottom, then left to right: an edge two triangles share gets the same
    // upper end, slope and so the same x on every row in both.
    const Corner* v[3] = {&a, &b, &c};
    auto above = [](const Corner* l, const Corner* r) { return l->y < r->y || (l->y == r->y && l->x < r->x); };
    std::sort(v, v + 3, above);
    auto edge = [](const Corner& top, const Corner& bottom) {
        SoftEdge e;
        e.x0 = top.x;
        e.y0 = top.y;
        e.dxdy = bottom.y > top.y ? (bottom.x - top.x) / (bottom.y - top.y) : 0.0;
        return e;
    };
    p.longEdge = edge(*v[0], *v[2]);
    p.upperEdge = edge(*v[0], *v[1]);
    p.lowerEdge = edge(*v[1], *v[2]);
    p.midY = v[1]->y;
    p.y0 = firstRowBelow(v[0]->y, clipY0_, clipY1_);
    p.y1 = firstRowBelow(v[2]->y, clipY0_, clipY1_);
    p.x0 = firstColumnFrom(std::min({a.x, b.x, c.x}), clipX0_, clipX1_);
    p.x1 = firstColumnFrom(std::max({a.x, b.x, c.x}), clipX0_, clipX1_);
    if (p.x0 >= p.x1 || p.y0 >= p.y1) return;
    // A triangle with no area draws nothing, whatever its plane corners.
    const PlaneBasis own(a.x, a.y, b.x, b.y, c.x, c.y);
    if (!(std::fabs(own.det) > 0.0)) return;
    if (fillPlanes(p, planeCorners, picture, blend)) out.push_back(p);
}

}  // namespace eng
