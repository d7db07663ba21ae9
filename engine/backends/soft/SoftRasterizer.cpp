#include "engine/backends/soft/SoftRasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/soft/SoftPixel.h"

namespace eng {

using namespace softpixel;

namespace {

inline int clampIndex(int i, int last) { return i < 0 ? 0 : i > last ? last : i; }

// First pixel whose centre is at or right of `x`, within [lo, hi].
inline int firstColumnFrom(double x, int lo, int hi) {
    const double first = std::ceil(x - 0.5);
    if (!(first > lo)) return lo;
    if (first > hi) return hi;
    return static_cast<int>(first);
}

inline uint32_t texel(const SoftPicture& pic, int x, int y) {
    return load(pic.pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(pic.width) + static_cast<std::size_t>(x)) * 4);
}

// GL_LINEAR with clamped edges at fixed-point texel coordinates (texel centres at whole
// values). The two picture rows are blended first, then the two columns: the order the
// upright path, which blends rows once per row, must repeat to give the same bytes.
inline uint32_t bilinear(const SoftPicture& pic, uint32_t u, uint32_t v) {
    const int iu = static_cast<int32_t>(u) >> 16, iv = static_cast<int32_t>(v) >> 16;
    const uint32_t fu = (u >> 8) & 255, fv = (v >> 8) & 255;
    const int lastX = pic.width - 1, lastY = pic.height - 1;
    const int x0 = clampIndex(iu, lastX), x1 = clampIndex(iu + 1, lastX);
    const int y0 = clampIndex(iv, lastY), y1 = clampIndex(iv + 1, lastY);
    const uint32_t left = lerp(texel(pic, x0, y0), texel(pic, x0, y1), fv);
    const uint32_t right = lerp(texel(pic, x1, y0), texel(pic, x1, y1), fv);
    return lerp(left, right, fu);
}

inline uint32_t channelAt(const SoftPlane& plane, int x, int y) {
    const int32_t v = static_cast<int32_t>(plane.at(x, y)) >> 16;
    return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

void SoftRasterizer::draw(const SoftPrimitive& p, const SoftTarget& target, int rowBegin, int rowEnd) {
    const int first = std::max(rowBegin, p.y0), last = std::min(rowEnd, p.y1);
    if (first >= last) return;
    if (src_.size() < static_cast<std::size_t>(target.width)) src_.resize(static_cast<std::size_t>(target.width));
    for (int row = first; row < last; ++row) {
        int x0 = p.x0, x1 = p.x1;
        if (p.shape == SoftPrimitive::Shape::Triangle) {
            const double y = row + 0.5;
            const double a = p.longEdge.xAt(y);
            const double b = y < p.midY ? p.upperEdge.xAt(y) : p.lowerEdge.xAt(y);
            x0 = firstColumnFrom(std::min(a, b), p.x0, p.x1);
            x1 = firstColumnFrom(std::max(a, b), p.x0, p.x1);
        }
        if (x0 < x1) drawSpan(p, target, row, x0, x1);
    }
}

void SoftRasterizer::drawSpan(const SoftPrimitive& p, const SoftTarget& target, int row, int x0, int x1) {
    const int n = x1 - x0;
    sample(p, row, x0, n);
    modulate(p, row, x0, n);
    uint32_t* src = src_.data();
    if (target.order == PixelOrder::BGRX)
        for (int i = 0; i < n; ++i) src[i] = swapRedBlue(src[i]);
    uint8_t* dst = target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch + static_cast<std::ptrdiff_t>(x0) * 4;
    // The target stays opaque: its fourth byte is always 255.
    switch (p.blend) {
        case SoftBlend::Replace:
            for (int i = 0; i < n; ++i) store(dst + i * 4, src[i] | 0xFF000000u);
            break;
        case SoftBlend::Alpha:
            for (int i = 0; i < n; ++i) {
                if (src[i] == 0) continue;
                store(dst + i * 4, over(src[i], load(dst + i * 4)) | 0xFF000000u);
            }
            break;
        case SoftBlend::Additive:
            for (int i = 0; i < n; ++i) store(dst + i * 4, addSaturated(src[i], load(dst + i * 4)) | 0xFF000000u);
            break;
    }
}

void SoftRasterizer::sample(const SoftPrimitive& p, int row, int x0, int n) {
    uint32_t* src = src_.data();
    if (!p.picture.pixels) {
        std::fill(src, src + n, 0xFFFFFFFFu);
        return;
    }
    if (p.upright) {
        sampleUprightRow(p, row, x0, n);
        return;
    }
    uint32_t u = p.u.at(x0, row), v = p.v.at(x0, row);
    for (int i = 0; i < n; ++i, u += p.u.perColumn, v += p.v.perColumn) src[i] = bilinear(p.picture, u, v);
}

void SoftRasterizer::sampleUprightRow(const SoftPrimitive& p, int row, int x0, int n) {
    // One v for the whole row: the two picture rows it falls between are blended once for
    // every picture column the row reaches, and each pixel then only blends two columns.
    const SoftPicture& pic = p.picture;
    const uint32_t v = p.v.at(x0, row);
    const int iv = static_cast<int32_t>(v) >> 16;
    const uint32_t fv = (v >> 8) & 255;
    const int lastX = pic.width - 1, lastY = pic.height - 1;
    const int y0 = clampIndex(iv, lastY), y1 = clampIndex(iv + 1, lastY);

    const uint32_t uFirst = p.u.at(x0, row), uLast = p.u.at(x0 + n - 1, row);
    const int i0 = static_cast<int32_t>(uFirst) >> 16, i1 = static_cast<int32_t>(uLast) >> 16;
    const int lo = std::min(i0, i1), hi = std::max(i0, i1) + 1;
    const std::size_t reach = static_cast<std::size_t>(hi - lo + 1);
    uint32_t* src = src_.data();
    if (reach > static_cast<std::size_t>(2 * n)) {
        // Shrunk a lot: blending every reached column would cost more than sampling each pixel.
        uint32_t u = uFirst;
        for (int i = 0; i < n; ++i, u += p.u.perColumn) src[i] = bilinear(pic, u, v);
        return;
    }
    if (columns_.size() < reach) columns_.resize(reach);
    const uint8_t* top = pic.pixels + static_cast<std::size_t>(y0) * static_cast<std::size_t>(pic.width) * 4;
    const uint8_t* bottom = pic.pixels + static_cast<std::size_t>(y1) * static_cast<std::size_t>(pic.width) * 4;
    for (int c = lo; c <= hi; ++c) {
        const std::size_t x = static_cast<std::size_t>(clampIndex(c, lastX)) * 4;
        columns_[static_cast<std::size_t>(c - lo)] = lerp(load(top + x), load(bottom + x), fv);
    }
    const uint32_t* col = columns_.data() - lo;
    uint32_t u = uFirst;
    for (int i = 0; i < n; ++i, u += p.u.perColumn) {
        const int iu = static_cast<int32_t>(u) >> 16;
        src[i] = lerp(col[iu], col[iu + 1], (u >> 8) & 255);
    }
}

void SoftRasterizer::modulate(const SoftPrimitive& p, int row, int x0, int n) {
    uint32_t* src = src_.data();
    if (p.flatColor) {
        if (p.color == 0xFFFFFFFFu) return;
        for (int i = 0; i < n; ++i) src[i] = multiply(src[i], p.color);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const int x = x0 + i;
        const uint32_t c = channelAt(p.channels[0], x, row) | channelAt(p.channels[1], x, row) << 8 |
                           channelAt(p.channels[2], x, row) << 16 | channelAt(p.channels[3], x, row) << 24;
        src[i] = multiply(src[i], c);
    }
}

}  // namespace eng
