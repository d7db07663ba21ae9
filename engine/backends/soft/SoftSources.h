#pragma once
// Where the rasteriser's source pixels come from, two at a time (`two`) or one, twice over
// (`one`, a span's odd last pixel), already in the target's byte order. Every source blends
// picture columns first and rows second with the same rounding, so a shortcut gives the
// bytes the general path would.
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// An upright primitive: every pixel of a row blends the same two picture rows, each already
// blended across its two columns for every pixel (8 bytes a pixel).
struct Rows {
    const uint8_t* upper;
    const uint8_t* lower;
    Lanes weight;  // of the lower row
    Lanes two() {
        const Lanes out = softvector::lerp(softvector::loadLanes(upper), softvector::loadLanes(lower), weight);
        upper += 16;
        lower += 16;
        return out;
    }
    Lanes one() {
        Lanes a{}, b{};
        std::memcpy(&a, upper, 8);
        std::memcpy(&b, lower, 8);
        const Lanes out = softvector::lerp(a, b, weight);
        return softvector::firsts(out, out);
    }
};

// GL_LINEAR with clamped edges anywhere in the picture, u and v stepping along the span.
// `Inside`: every texel pair the span reaches lies within the picture, nothing is clamped.
template <bool Swap, bool Inside>
struct Bilinear {
    const SoftPicture* picture = nullptr;
    uint32_t u = 0, v = 0, du = 0, dv = 0;

    // Both rows of the texel square at (pu, pv), each blended between its two columns.
    Lanes horizontalPair(uint32_t pu, uint32_t pv) const {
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
        return softvector::lerp(softvector::firsts(t, b), softvector::seconds(t, b),
                                Lanes{} + static_cast<uint16_t>(texelFraction(pu)));
    }
    Lanes finish(Lanes first, Lanes second, uint32_t v0, uint32_t v1) const {
        const Lanes out = softvector::lerp(softvector::firsts(first, second), softvector::seconds(first, second),
                                           softvector::weights(texelFraction(v0), texelFraction(v1)));
        return Swap ? softvector::swapRedBlue(out) : out;
    }
    Lanes two() {
        const uint32_t u0 = u, v0 = v, u1 = u + du, v1 = v + dv;
        u += 2 * du;
        v += 2 * dv;
        return finish(horizontalPair(u0, v0), horizontalPair(u1, v1), v0, v1);
    }
    Lanes one() {
        const Lanes pair = horizontalPair(u, v);
        return finish(pair, pair, v, v);
    }
};

}  // namespace eng::softsource
