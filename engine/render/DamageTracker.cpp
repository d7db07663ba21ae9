#include "engine/render/DamageTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace eng {

namespace {

// How far ahead the comparison looks for the quad it lost sight of: a glyph more in a label,
// a particle born or gone, a popup's quads put in between. Beyond it the two frames are
// simply compared quad by quad, which stays right (it only damages more).
constexpr std::size_t kLookAhead = 32;

bool sameTransform(const AffineTransform& p, const AffineTransform& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

}  // namespace

PixelRect PixelRect::unite(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::intersect(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

int64_t FrameDamage::pixels() const {
    if (full) return int64_t(std::max(0, width)) * int64_t(std::max(0, height));
    int64_t sum = 0;
    for (const PixelRect& r : rects) sum += r.area();
    return sum;
}

void DamageTracker::begin(int pixelWidth, int pixelHeight, const AffineTransform& designToPixels) {
    if (pixelWidth != width_ || pixelHeight != height_ || !sameTransform(designToPixels, toPixels_)) invalid_ = true;
    width_ = pixelWidth;
    height_ = pixelHeight;
    toPixels_ = designToPixels;
    current_.clear();
}

void DamageTracker::add(const Texture* texture, BlendMode blend, const Quad* quads, std::size_t count) {
    const QuadKey key{texture, texture ? texture->id : 0, texture ? texture->handle : 0, blend, {}};
    current_.quads.insert(current_.quads.end(), quads, quads + count);
    current_.keys.insert(current_.keys.end(), count, key);
}

bool DamageTracker::Frame::same(std::size_t i, const Frame& other, std::size_t j, std::size_t count) const {
    // Quads are compared as bits: equal bits draw equal pixels, and a value that only looks
    // the same (-0 and 0) merely costs a redraw.
    return std::memcmp(&quads[i], &other.quads[j], count * sizeof(Quad)) == 0 &&
           std::memcmp(&keys[i], &other.keys[j], count * sizeof(QuadKey)) == 0;
}

const FrameDamage& DamageTracker::finish() {
    damage_.width = width_;
    damage_.height = height_;
    damage_.rects.clear();
    damage_.full = invalid_ || width_ <= 0 || height_ <= 0;
    if (!damage_.full) compare();
    if (!damage_.full && double(damage_.pixels()) > kWholeShare * double(width_) * double(height_))
        damage_.full = true;
    if (damage_.full) damage_.rects.clear();
    std::swap(previous_, current_);
    current_.clear();
    invalid_ = false;
    return damage_;
}

void DamageTracker::compare() {
    const Frame &was = previous_, &is = current_;
    std::size_t n = was.quads.size(), m = is.quads.size();
    // Most of a frame is as it was: the stretches the two begin and end with are compared a
    // block at a time.
    constexpr std::size_t kBlock = 32;
    std::size_t i = 0;
    while (i + kBlock <= std::min(n, m) && was.same(i, is, i, kBlock)) i += kBlock;
    while (i < std::min(n, m) && was.same(i, is, i)) ++i;
    while (n - i >= kBlock && m - i >= kBlock && was.same(n - kBlock, is, m - kBlock, kBlock)) {
        n -= kBlock;
        m -= kBlock;
    }
    while (n > i && m > i && was.same(n - 1, is, m - 1)) {
        --n;
        --m;
    }
    // Any matching that keeps the order of both frames is sound: a pixel that only matched
    // quads cover sees the same quads, in the same order, in both. Quads left unmatched are
    // damaged where they were and where they are.
    std::size_t j = i;
    while (i < n && j < m && !damage_.full) {
        if (was.same(i, is, j)) {
            ++i;
            ++j;
            continue;
        }
        std::size_t added = 0, removed = 0;
        for (std::size_t k = 1; k <= kLookAhead && j + k < m && !added; ++k)
            if (was.same(i, is, j + k)) added = k;
        for (std::size_t k = 1; k <= kLookAhead && i + k < n && !removed; ++k)
            if (was.same(i + k, is, j)) removed = k;
        if (added && (!removed || added <= removed)) {
            for (std::size_t k = 0; k < added; ++k) damageQuad(is.quads[j + k]);
            j += added;
        } else if (removed) {
            for (std::size_t k = 0; k < removed; ++k) damageQuad(was.quads[i + k]);
            i += removed;
        } else {
            damageQuad(was.quads[i++]);
            damageQuad(is.quads[j++]);
        }
    }
    for (; i < n && !damage_.full; ++i) damageQuad(was.quads[i]);
    for (; j < m && !damage_.full; ++j) damageQuad(is.quads[j]);
}

void DamageTracker::damageQuad(const Quad& q) {
    float minX = std::numeric_limits<float>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    bool finite = true;
    for (const Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        const Vec2 p = toPixels_.apply(Vec2(v->x, v->y));
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const PixelRect frame{0, 0, width_, height_};
    if (!finite) {
        // Nothing can be said of where it lands.
        damage_.full = true;
        return;
    }
    // A pixel is drawn when its centre lies inside the quad, so the whole pixels between the
    // floor and the ceiling of its corners hold all it touches: a backend's snapping of
    // positions to 1/256 of a pixel, or its own rounding, moves an edge far less than the half
    // pixel from a centre to the next whole number. (The frame's rows run the other way than
    // GL's y.)
    auto clampToInt = [](double v) { return static_cast<int>(std::max(-1.0e9, std::min(1.0e9, v))); };
    const PixelRect box{clampToInt(std::floor(minX)), clampToInt(std::floor(double(height_) - maxY)),
                        clampToInt(std::ceil(maxX)), clampToInt(std::ceil(double(height_) - minY))};
    addRect(box.intersect(frame));
}

std::vector<PixelRect> uncovered(const std::vector<PixelRect>& rects, PixelRect rect) {
    // Cut by each rectangle it overlaps: the rows above and below that one, and the columns
    // beside it.
    std::vector<PixelRect> pieces;
    thread_local std::vector<PixelRect> rest;
    if (!rect.empty()) pieces.push_back(rect);
    for (const PixelRect& e : rects) {
        if (pieces.empty()) break;
        rest.clear();
        for (const PixelRect& p : pieces) {
            if (!p.intersects(e)) {
                rest.push_back(p);
                continue;
            }
            const int top = std::max(p.y0, e.y0), bottom = std::min(p.y1, e.y1);
            if (p.y0 < e.y0) rest.push_back({p.x0, p.y0, p.x1, e.y0});
            if (e.y1 < p.y1) rest.push_back({p.x0, e.y1, p.x1, p.y1});
            if (p.x0 < e.x0) rest.push_back({p.x0, top, e.x0, bottom});
            if (e.x1 < p.x1) rest.push_back({e.x1, top, p.x1, bottom});
        }
        pieces.swap(rest);
    }
    return pieces;
}

void addDisjoint(std::vector<PixelRect>& rects, PixelRect rect) {
    const std::vector<PixelRect> pieces = uncovered(rects, rect);
    rects.insert(rects.end(), pieces.begin(), pieces.end());
}

namespace {

// Merges `rect` with every rectangle it overlaps, and the result again, until it overlaps none.
void mergeIn(std::vector<PixelRect>& rects, PixelRect rect) {
    for (std::size_t k = 0; k < rects.size();) {
        if (rects[k].intersects(rect)) {
            rect = rect.unite(rects[k]);
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(k));
            k = 0;
        } else {
            ++k;
        }
    }
    rects.push_back(rect);
}

}  // namespace

void mergeDown(std::vector<PixelRect>& rects, std::size_t most) {
    while (rects.size() > std::max<std::size_t>(most, 1)) {
        std::size_t bestA = 0, bestB = 1;
        int64_t bestCost = std::numeric_limits<int64_t>::max();
        for (std::size_t a = 0; a < rects.size(); ++a)
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                const int64_t cost = rects[a].unite(rects[b]).area() - rects[a].area() - rects[b].area();
                if (cost < bestCost) {
                    bestCost = cost;
                    bestA = a;
                    bestB = b;
                }
            }
        const PixelRect merged = rects[bestA].unite(rects[bestB]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestA));
        mergeIn(rects, merged);
    }
}

void DamageTracker::addRect(PixelRect rect) {
    std::vector<PixelRect>& rects = damage_.rects;
    if (rect.empty()) return;
    for (const PixelRect& r : rects)
        if (r.intersect(rect) == rect) return;  // damaged already
    // Disjoint, so every damaged pixel is counted and drawn once; overlapping boxes split,
    // so what lies between them is not drawn for nothing.
    std::vector<PixelRect> pieces;
    if (rects.size() < kMaxRects) {
        pieces = uncovered(rects, rect);
        if (pieces.empty()) return;  // held by several together
    }
    if (!pieces.empty() && rects.size() + pieces.size() <= kMaxRects) {
        rects.insert(rects.end(), pieces.begin(), pieces.end());
    } else {
        // Enough pieces (a burst of particles): the rectangle that grows least to hold this
        // one takes it, with whatever it then overlaps.
        std::size_t best = 0;
        int64_t bestGrowth = std::numeric_limits<int64_t>::max();
        for (std::size_t k = 0; k < rects.size(); ++k) {
            const int64_t growth = rects[k].unite(rect).area() - rects[k].area();
            if (growth < bestGrowth) {
                bestGrowth = growth;
                best = k;
            }
        }
        const PixelRect grown = rects[best].unite(rect);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best));
        mergeIn(rects, grown);
    }
    // Past the share that makes it the whole frame, the rest of the comparison is moot.
    int64_t area = 0;
    for (const PixelRect& r : rects) area += r.area();
    if (double(area) > kWholeShare * double(width_) * double(height_)) damage_.full = true;
}

}  // namespace eng
