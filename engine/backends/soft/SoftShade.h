#pragma once
// The rasteriser's inner loop: a span's source pixels, times the vertex colour, blended into
// the target, two pixels at a time. Each combination of colour and blending is its own
// instance, so the loop carries no decisions but the ones that save work per pixel.
#include <cstdint>
#include <cstring>

#include "engine/backends/soft/SoftPrimitive.h"
#include "engine/backends/soft/SoftVector.h"

namespace eng::softshade {

using softvector::Lanes;

enum class Tint { None, Flat, Planes };

inline uint16_t channelAt(const SoftPlane& plane, int x, int y) {
    const int32_t v = static_cast<int32_t>(plane.at(x, y)) >> 16;
    return static_cast<uint16_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The vertex colour: one for the primitive, or interpolated per pixel from its planes.
struct TintSource {
    Lanes flat;
    const SoftPlane* channels;  // r, g, b, a
    bool swap;                  // the target stores blue first
    int row;
    Lanes at(int x0, int x1) const {
        const SoftPlane* c = channels;
        const int r = swap ? 2 : 0, b = swap ? 0 : 2;
        return Lanes{channelAt(c[r], x0, row), channelAt(c[1], x0, row), channelAt(c[b], x0, row),
                     channelAt(c[3], x0, row), channelAt(c[r], x1, row), channelAt(c[1], x1, row),
                     channelAt(c[b], x1, row), channelAt(c[3], x1, row)};
    }
};

template <Tint T>
inline Lanes tinted(Lanes s, const TintSource& tint, int x0, int x1) {
    if constexpr (T == Tint::None) return s;
    else if constexpr (T == Tint::Flat) return softvector::div255(s * tint.flat);
    else return softvector::div255(s * tint.at(x0, x1));
}

constexpr uint64_t kOpaquePair = 0xFF000000FF000000ull;
// The target stays opaque: its fourth byte is always 255.
inline Lanes opaque(Lanes p) { return p | Lanes{0, 0, 0, 255, 0, 0, 0, 255}; }

template <SoftBlend B>
inline Lanes blended(Lanes s, Lanes dst) {
    if constexpr (B == SoftBlend::Replace) return opaque(s);
    else if constexpr (B == SoftBlend::Alpha) return opaque(softvector::over(s, dst));
    else return opaque(softvector::add(s, dst));
}

// One span of n pixels from `dst` on; `x` is its first column (for per-pixel colour).
template <Tint T, SoftBlend B, typename Source>
void shade(uint8_t* dst, int x, int n, Source source, const TintSource& tint) {
    int i = 0;
    for (; i + 2 <= n; i += 2, dst += 8) {
        const Lanes s = tinted<T>(source.two(), tint, x + i, x + i + 1);
        if constexpr (B == SoftBlend::Replace) {
            softvector::store(dst, opaque(s));
            continue;
        } else if constexpr (B == SoftBlend::Alpha) {
            const uint64_t packed = softvector::narrow(s);
            // Clear pixels leave the target as it is, opaque ones replace it: most of a sprite.
            if (packed == 0) continue;
            if ((packed & kOpaquePair) == kOpaquePair) {
                std::memcpy(dst, &packed, 8);
                continue;
            }
        }
        softvector::store(dst, blended<B>(s, softvector::load(dst)));
    }
    if (i < n) {
        const Lanes s = tinted<T>(source.one(), tint, x + i, x + i);
        const Lanes d = B == SoftBlend::Replace ? s : softvector::widen(softvector::load32(dst), 0);
        const auto out = static_cast<uint32_t>(softvector::narrow(blended<B>(s, d)));
        std::memcpy(dst, &out, 4);
    }
}

template <Tint T, typename Source>
void shadeBlend(SoftBlend blend, uint8_t* dst, int x, int n, const Source& source, const TintSource& tint) {
    switch (blend) {
        case SoftBlend::Replace: shade<T, SoftBlend::Replace>(dst, x, n, source, tint); break;
        case SoftBlend::Alpha: shade<T, SoftBlend::Alpha>(dst, x, n, source, tint); break;
        case SoftBlend::Additive: shade<T, SoftBlend::Additive>(dst, x, n, source, tint); break;
    }
}

// Picks the instance for the primitive's colour and blending.
template <typename Source>
void shadeSpan(const SoftPrimitive& p, const TintSource& tint, uint8_t* dst, int x, int n, const Source& source) {
    if (!p.flatColor) shadeBlend<Tint::Planes>(p.blend, dst, x, n, source, tint);
    else if (p.color == 0xFFFFFFFFu) shadeBlend<Tint::None>(p.blend, dst, x, n, source, tint);
    else shadeBlend<Tint::Flat>(p.blend, dst, x, n, source, tint);
}

}  // namespace eng::softshade
