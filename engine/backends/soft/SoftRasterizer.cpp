/*
 * Turns one primitive into target pixels for a given range of rows. Each row is reduced to a span
 * of columns, which is then filled with plain colour, from two prepared picture rows, or by
 * sampling u and v pixel by pixel. A copy of a ready buffer skips all that and moves whole rows.
 * For an upright picture the column taps must be built before any picture row is blended, since
 * the blending reads them and relies on the row slots having been reset. That scratch belongs to
 * the draw in progress, so one rasteriser cannot serve two draws at once.
 */
#include "engine/backends/soft/SoftRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backends/soft/SoftShade.h"
#include "engine/backends/soft/SoftSources.h"

namespace eng {

using namespace softvector;
using namespace softsource;
using softshade::TintSource;

namespace {

// First pixel whose centre is at or right of `x`, within [lo, hi].
inline int firstColumnFrom(double x, int lo, int hi) {
    // The same rounding gives both ends of a span, so a centre exactly on an edge belongs to the
    // span on its right: x = 3.5 gives column 3, x = 3.6 gives 4.
    const double first = std::ceil(x - 0.5);
    // Written as a negation so that NaN also yields lo; the limits are tested as doubles because
    // casting an out-of-range value to int is undefined.
    if (!(first > lo)) return lo;
    if (first > hi) return hi;
    return static_cast<int>(first);
}

inline uint32_t swapped(uint32_t p, bool swap) {
    return swap ? (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16 : p;
}

// Narrows [first, last) to the pixels i whose texel pair, at start + i * step in 16.16 fixed
// point, lies inside a picture `size` texels across: index 0 to size - 2.
void insideRun(uint32_t start, uint32_t step, int size, int& first, int& last) {
    // The plane's wrapped bits are read back as signed, so positions left of the picture come out
    // negative; 64 bits keep the differences below from overflowing.
    const int64_t s = static_cast<int32_t>(start), d = static_cast<int32_t>(step);
    // The right-hand texel must exist too: size 4 gives hi = 196607, still index 2. Size 1 gives
    // hi = -1, so no pixel qualifies.
    const int64_t lo = 0, hi = (static_cast<int64_t>(size) - 1) * 65536 - 1;  // s + i * d within [lo, hi]
    if (d == 0) {
        if (s < lo || s > hi) last = first;
        return;
    }
    // i >= (lo - s) / d and i <= (hi - s) / d, the bounds swapping when d is negative.
    auto floorDiv = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    auto ceilDiv = [&](int64_t a, int64_t b) { return -floorDiv(-a, b); };
    // With size 4, s = -32768 and d = 65536, from is 1 and to is 4: pixels 1 to 3 sit at 0.5, 1.5
    // and 2.5.
    const int64_t from = d > 0 ? ceilDiv(lo - s, d) : ceilDiv(hi - s, d);
    const int64_t to = d > 0 ? floorDiv(hi - s, d) + 1 : floorDiv(lo - s, d) + 1;
    // Clamped before narrowing to int, as a tiny step can push a bound past its range. An empty
    // result leaves first equal to last, not crossed.
    first = static_cast<int>(std::max<int64_t>(first, std::min<int64_t>(from, last)));
    last = static_cast<int>(std::min<int64_t>(last, std::max<int64_t>(to, first)));
}

}  // namespace

void SoftRasterizer::draw(const SoftPrimitive& p, const SoftTarget& target, int rowBegin, int rowEnd) {
    const int first = std::max(rowBegin, p.y0), last = std::min(rowEnd, p.y1);
    if (first >= last) return;
    if (p.shape == SoftPrimitive::Shape::Copy) {
        // Both buffers use the same row and column, but the picture's rows are packed at width * 4
        // bytes while the target's follow its pitch.
        const std::size_t bytes = static_cast<std::size_t>(p.x1 - p.x0) * 4;
        for (int row = first; row < last; ++row)
            std::memcpy(target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch + static_cast<std::ptrdiff_t>(p.x0) * 4,
                        p.picture.pixels + (static_cast<std::size_t>(row) * static_cast<std::size_t>(p.picture.width) +
                                            static_cast<std::size_t>(p.x0)) * 4,
                        bytes);
        return;
    }
    const bool upright = p.picture.pixels && p.upright;
    if (upright) makeTaps(p);
    for (int row = first; row < last; ++row) {
        int x0 = p.x0, x1 = p.x1;
        if (p.shape == SoftPrimitive::Shape::Triangle) {
            const double y = row + 0.5;
            const double a = p.longEdge.xAt(y);
            // The short edges meet at midY. Either side may hold the long edge, hence the min and
            // max below.
            const double b = y < p.midY ? p.upperEdge.xAt(y) : p.lowerEdge.xAt(y);
            x0 = firstColumnFrom(std::min(a, b), p.x0, p.x1);
            x1 = firstColumnFrom(std::max(a, b), p.x0, p.x1);
        }
        if (x0 < x1) drawSpan(p, target, row, x0, x1, upright);
    }
}

void SoftRasterizer::makeTaps(const SoftPrimitive& p) {
    const int n = p.x1 - p.x0;
    tapOffsets_.resize(static_cast<std::size_t>(n));
    tapWeights_.resize(static_cast<std::size_t>(n));
    // Rows hold two pixels an entry, and an odd last pixel's entry is read whole.
    for (auto& slot : rows_) slot.resize(static_cast<std::size_t>(n) / 2 + 1);
    // The slots may still hold an earlier primitive's rows; -1 equals no clamped row number, so
    // nothing stale is reused.
    rowKey_[0] = rowKey_[1] = -1;
    const uint32_t u0 = p.u.at(p.x0, 0);
    uint32_t u = u0;
    for (int i = 0; i < n; ++i, u += p.u.perColumn) {
        tapOffsets_[static_cast<std::size_t>(i)] = texelIndex(u) * 4;
        // The weights sum to 256: a fraction of 64 gives the left texel 192 and the right one 64.
        const auto f = static_cast<uint16_t>(texelFraction(u)), g = static_cast<uint16_t>(256 - f);
        tapWeights_[static_cast<std::size_t>(i)] = Lanes{g, g, g, g, f, f, f, f};
    }
    inside0_ = 0;
    inside1_ = n;
    insideRun(u0, p.u.perColumn, p.picture.width, inside0_, inside1_);
    // An empty run moves to the end, so the first clamped loop takes every pixel.
    if (inside0_ >= inside1_) inside0_ = inside1_ = n;
}

int SoftRasterizer::horizontalRow(const SoftPrimitive& p, bool swap, int row, int keep) {
    const SoftPicture& pic = p.picture;
    row = clampIndex(row, pic.height - 1);
    if (rowKey_[0] == row) return 0;
    if (rowKey_[1] == row) return 1;
    // Going from rows 5 and 6 to 6 and 7, row 6 is found in its slot and only row 5 is
    // overwritten.
    const int slot = rowKey_[0] == keep ? 1 : 0;
    rowKey_[slot] = row;
    const uint8_t* texels = pic.pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(pic.width) * 4;
    auto* out = reinterpret_cast<uint8_t*>(rows_[slot].data());
    const int lastX = pic.width - 1;
    const int n = static_cast<int>(tapOffsets_.size());
    // Near the picture's edges the two texels are clamped, one pixel at a time; inside, two
    // pixels at a time from texel pairs that sit side by side.
    auto clamped = [&](int i) {
        const int iu = tapOffsets_[static_cast<std::size_t>(i)] / 4;
        const Lanes pair = widen(load32(texels + static_cast<std::size_t>(clampIndex(iu, lastX)) * 4),
                                 load32(texels + static_cast<std::size_t>(clampIndex(iu + 1, lastX)) * 4));
        Lanes h = sumPairs(pair * tapWeights_[static_cast<std::size_t>(i)], Lanes{});
        if (swap) h = swapRedBlue(h);
        std::memcpy(out + static_cast<std::ptrdiff_t>(i) * 8, &h, 8);
    };
    int i = 0;
    for (; i < inside0_; ++i) clamped(i);
    for (; i + 2 <= inside1_; i += 2) {
        const Lanes a = softvector::load(texels + tapOffsets_[static_cast<std::size_t>(i)]) * tapWeights_[static_cast<std::size_t>(i)];
        const Lanes b = softvector::load(texels + tapOffsets_[static_cast<std::size_t>(i) + 1]) * tapWeights_[static_cast<std::size_t>(i) + 1];
        Lanes h = sumPairs(a, b);
        if (swap) h = swapRedBlue(h);
        storeLanes(out + static_cast<std::ptrdiff_t>(i) * 8, h);
    }
    // Also takes the inside pixel left over when their number is odd; clamping does not alter it.
    for (; i < n; ++i) clamped(i);
    return slot;
}

void SoftRasterizer::drawSpan(const SoftPrimitive& p, const SoftTarget& target, int row, int x0, int x1, bool upright) {
    const int n = x1 - x0;
    const bool swap = target.order == PixelOrder::BGRX;
    uint8_t* dst = target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch + static_cast<std::ptrdiff_t>(x0) * 4;
    const TintSource tint{splat(swapped(p.color, swap)), p.channels, swap, row};
    if (!p.picture.pixels) {
        // No texture: the colour itself (white times the colour).
        if (p.flatColor) softshade::shadeBlend<softshade::Tint::None>(p.blend, dst, x0, n, Constant{tint.flat}, tint);
        else softshade::shadeBlend<softshade::Tint::Planes>(p.blend, dst, x0, n, Constant{splat(0xFFFFFFFFu)}, tint);
        return;
    }
    if (upright) {
        const uint32_t v = p.v.at(0, row);
        const int iv = texelIndex(v);
        // The row to keep is passed clamped because the keys are stored clamped; otherwise it
        // would not be recognised at the picture's edge.
        const int upper = horizontalRow(p, swap, iv, clampIndex(iv + 1, p.picture.height - 1));
        const int lower = horizontalRow(p, swap, iv + 1, rowKey_[upper]);
        // The blended rows start at the box's left column, not the span's, with 8 bytes to a
        // pixel.
        const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(x0 - p.x0) * 8;
        const Rows source{reinterpret_cast<const uint8_t*>(rows_[upper].data()) + from,
                          reinterpret_cast<const uint8_t*>(rows_[lower].data()) + from,
                          Lanes{} + static_cast<uint16_t>(texelFraction(v))};
        softshade::shadeSpan(p, tint, dst, x0, n, source);
        return;
    }
    drawBilinear(p, swap, dst, row, x0, n, &tint);
}

void SoftRasterizer::drawBilinear(const SoftPrimitive& p, bool swap, uint8_t* dst, int row, int x0, int n,
                                  const void* tintSource) {
    const TintSource& tint = *static_cast<const TintSource*>(tintSource);
    const uint32_t u = p.u.at(x0, row), v = p.v.at(x0, row), du = p.u.perColumn, dv = p.v.perColumn;
    // Pixels whose texel pairs all lie inside the picture need no clamping: u and v are linear
    // along the span, so they are one run in the middle of it.
    int in0 = 0, in1 = n;
    insideRun(u, du, p.picture.width, in0, in1);
    insideRun(v, dv, p.picture.height, in0, in1);
    // With no inside run, the first run below covers the whole span with clamping.
    if (in0 >= in1) in0 = in1 = n;
    auto run = [&](int from, int to, auto bilinear) {
        if (from >= to) return;
        bilinear.picture = &p.picture;
        // Each run restarts from the span's origin; the wrapping product gives the same bits as
        // stepping there.
        bilinear.u = u + static_cast<uint32_t>(from) * du;
        bilinear.v = v + static_cast<uint32_t>(from) * dv;
        bilinear.du = du;
        bilinear.dv = dv;
        softshade::shadeSpan(p, tint, dst + static_cast<std::ptrdiff_t>(from) * 4, x0 + from, to - from, bilinear);
    };
    if (swap) {
        run(0, in0, Bilinear<true, false>{});
        run(in0, in1, Bilinear<true, true>{});
        run(in1, n, Bilinear<true, false>{});
    } else {
        run(0, in0, Bilinear<false, false>{});
        run(in0, in1, Bilinear<false, true>{});
        run(in1, n, Bilinear<false, false>{});
    }
}

}  // namespace eng
