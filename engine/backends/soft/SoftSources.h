#pragma once
// Where the rasteriser's source pixels come from, two at a time (`two`) or one, twice over
// (`one`, a span's odd last pixel), already in the target's byte order. Every source blends
// picture rows first and columns second with the same rounding, so a shortcut gives the
// bytes the general path would.
#include <cstddef>
#include <cstdint>

#include "engine/backends/soft/SoftPrimitive.h"
#include "engine/backends/soft/SoftVector.h"

namespace eng::softsource {

using softvector::Lanes;

inline int clampIndex(int i, int last) { return i < 0 ? 0 : i > last ? last : i; }
inline int texelIndex(uint32_t fixed) { return static_cast<int32_t>(fixed) >> 16; }
inline uint32_t texelFraction(uint32_t fixed) { return (fixed >> 8) & 255; }

// One colour everywhere (no texture).
struct Constant {
    Lanes value;
    Lanes two() { return value; }
    Lanes one() { return value; }
};

// An upright primitive: each pixel's two picture columns, already blended between the row's
// two picture rows and widened (8 bytes a column), weighted by the pixel's own tap.
struct Taps {
    const uint8_t* columns;
    const int32_t* offsets;  // byte offset of the pixel's left column in `columns`
    const Lanes* weights;    // the left column's weight in the first four lanes, the right's after

    static Lanes sum(Lanes a, Lanes b) { return (softvector::firsts(a, b) + softvector::seconds(a, b) + 128) >> 8; }
    Lanes two() {
        const Lanes a = softvector::loadLanes(columns + offsets[0]) * weights[0];
        const Lanes b = softvector::loadLanes(columns + offsets[1]) * weights[1];
        offsets += 2;
        weights += 2;
        return sum(a, b);
    }
    Lanes one() {
        const Lanes a = softvector::loadLanes(columns + offsets[0]) * weights[0];
        return sum(a, a);
    }
};

// GL_LINEAR with clamped edges anywhere in the picture, u and v stepping along the span.
// `Inside`: every texel pair the span reaches lies within the picture, nothing is clamped.
template <bool Swap, bool Inside>
struct Bilinear {
    const SoftPicture* picture = nullptr;
    uint32_t u = 0, v = 0, du = 0, dv = 0;

    // Both columns of the texel pair at (pu, pv), blended between its two rows.
    Lanes verticalPair(uint32_t pu, uint32_t pv) const {
        const SoftPicture& pic = *picture;
        const int iu = texelIndex(pu), iv = texelIndex(pv);
        const std::size_t stride = static_cast<std::size_t>(pic.width) * 4;
        Lanes t, b;
        if (Inside) {
            const uint8_t* top = pic.pixels + static_cast<std::size_t>(iv) * stride + static_cast<std::size_t>(iu) * 4;
            t = softvector::load(top);
            b = softvector::load(top + stride);
        } else {
            const int lastX = pic.width - 1, lastY = pic.height - 1;
            const uint8_t* top = pic.pixels + static_cast<std::size_t>(clampIndex(iv, lastY)) * stride;
            const uint8_t* bottom = pic.pixels + static_cast<std::size_t>(clampIndex(iv + 1, lastY)) * stride;
            const std::size_t x0 = static_cast<std::size_t>(clampIndex(iu, lastX)) * 4;
            const std::size_t x1 = static_cast<std::size_t>(clampIndex(iu + 1, lastX)) * 4;
            t = softvector::widen(softvector::load32(top + x0), softvector::load32(top + x1));
            b = softvector::widen(softvector::load32(bottom + x0), softvector::load32(bottom + x1));
        }
        return softvector::lerp(t, b, Lanes{} + static_cast<uint16_t>(texelFraction(pv)));
    }
    Lanes finish(Lanes first, Lanes second, uint32_t u0, uint32_t u1) const {
        const Lanes out = softvector::lerp(softvector::firsts(first, second), softvector::seconds(first, second),
                                           softvector::weights(texelFraction(u0), texelFraction(u1)));
        return Swap ? softvector::swapRedBlue(out) : out;
    }
    Lanes two() {
        const uint32_t u0 = u, v0 = v, u1 = u + du, v1 = v + dv;
        u += 2 * du;
        v += 2 * dv;
        return finish(verticalPair(u0, v0), verticalPair(u1, v1), u0, u1);
    }
    Lanes one() {
        const Lanes pair = verticalPair(u, v);
        return finish(pair, pair, u, u);
    }
};

}  // namespace eng::softsource
