#pragma once
// Two pixels at a time: eight 16-bit lanes, one a channel, in the compilers' portable vector
// types (GCC and Clang both take them, on every target, at every optimisation level). The
// arithmetic is the one SoftPixel.h does two channels at a time, so both give the same bytes.
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::softvector {

typedef uint16_t Lanes __attribute__((vector_size(16)));
typedef uint8_t Bytes __attribute__((vector_size(8)));

inline Lanes widen(uint64_t twoPixels) {
#if defined(__SSE2__)
    return reinterpret_cast<Lanes>(_mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(twoPixels)), _mm_setzero_si128()));
#else
    Bytes b;
    std::memcpy(&b, &twoPixels, 8);
    return __builtin_convertvector(b, Lanes);
#endif
}
inline Lanes widen(uint32_t first, uint32_t second) {
    return widen(static_cast<uint64_t>(first) | static_cast<uint64_t>(second) << 32);
}
inline Lanes load(const uint8_t* p) {
#if defined(__SSE2__)
    return reinterpret_cast<Lanes>(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128()));
#else
    uint64_t v;
    std::memcpy(&v, p, 8);
    return widen(v);
#endif
}
// Lanes hold at most 255 here, so packing with saturation is plain narrowing, in one step.
inline uint64_t narrow(Lanes v) {
#if defined(__SSE2__)
    const __m128i m = reinterpret_cast<__m128i>(v);
    return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(m, m)));
#else
    const Bytes b = __builtin_convertvector(v, Bytes);
    uint64_t out;
    std::memcpy(&out, &b, 8);
    return out;
#endif
}
// Both pixels into 8 bytes at `p`.
inline void store(uint8_t* p, Lanes v) {
#if defined(__SSE2__)
    const __m128i m = reinterpret_cast<__m128i>(v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(m, m));
#else
    const uint64_t b = narrow(v);
    std::memcpy(p, &b, 8);
#endif
}
// Both pixels' weight (0..256) in all four of their lanes.
inline Lanes weights(uint32_t first, uint32_t second) {
    const Lanes both = Lanes{static_cast<uint16_t>(first), 0, 0, 0, static_cast<uint16_t>(second), 0, 0, 0};
    return __builtin_shufflevector(both, both, 0, 0, 0, 0, 4, 4, 4, 4);
}
// The first pixels of two pairs, and their second pixels.
inline Lanes firsts(Lanes a, Lanes b) { return __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11); }
inline Lanes seconds(Lanes a, Lanes b) { return __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15); }
inline Lanes splat(uint32_t pixel) { return widen(pixel, pixel); }

// a + (b - a) * f / 256, rounded; lanes hold at most 255, f at most 256.
inline Lanes lerp(Lanes a, Lanes b, Lanes f) { return (a * (256 - f) + b * f + 128) >> 8; }
// round(x / 255) for x up to 255 * 255.
inline Lanes div255(Lanes x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}
// Lanes up to 510 held to 255.
inline Lanes saturate(Lanes x) { return (x | (0 - (x >> 8))) & 255; }
// Eight lanes at `p` as they are (a pair of pixels already widened).
inline Lanes loadLanes(const uint8_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void storeLanes(uint8_t* p, Lanes v) { std::memcpy(p, &v, sizeof v); }
inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Two pixels' weighted texel pairs (left texel in the first four lanes, right in the last
// four, each times its weight out of 256) summed and rounded: the first pixel of `a`'s, then
// of `b`'s. The same rounding as lerp.
inline Lanes sumPairs(Lanes a, Lanes b) { return (firsts(a, b) + seconds(a, b) + 128) >> 8; }

inline Lanes alphas(Lanes p) { return __builtin_shufflevector(p, p, 3, 3, 3, 3, 7, 7, 7, 7); }
inline Lanes swapRedBlue(Lanes p) { return __builtin_shufflevector(p, p, 2, 1, 0, 3, 6, 5, 4, 7); }

inline Lanes over(Lanes src, Lanes dst) { return saturate(src + div255(dst * (255 - alphas(src)))); }
inline Lanes add(Lanes src, Lanes dst) { return saturate(src + dst); }

}  // namespace eng::softvector
