#pragma once
// Arithmetic on packed 32-bit pixels (four 8-bit channels, the first in the low byte), two
// channels at a time in the 16-bit halves of a 32-bit word: every product below stays under
// 2^16 per half, so no half spills into the next.
#include <bit>
#include <cstdint>
#include <cstring>

namespace eng::softpixel {

static_assert(std::endian::native == std::endian::little, "pixels are packed with their first byte lowest");

constexpr uint32_t kLowHalves = 0x00FF00FFu;

inline uint32_t load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// a + (b - a) * f / 256, rounded, f in 0..256.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t lo = (((a & kLowHalves) * g + (b & kLowHalves) * f + 0x00800080u) >> 8) & kLowHalves;
    const uint32_t hi = (((a >> 8) & kLowHalves) * g + ((b >> 8) & kLowHalves) * f + 0x00800080u) & ~kLowHalves;
    return lo | hi;
}

// round(x / 255) in each half, for x up to 255 * 255.
inline uint32_t div255(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & kLowHalves)) >> 8) & kLowHalves;
}

// Every channel times k / 255, rounded, k in 0..255.
inline uint32_t scale(uint32_t p, uint32_t k) {
    return div255((p & kLowHalves) * k) | div255(((p >> 8) & kLowHalves) * k) << 8;
}

// Channel by channel round(a * b / 255).
inline uint32_t multiply(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t x = ((a >> shift) & 255) * ((b >> shift) & 255) + 128;
        out |= ((x + (x >> 8)) >> 8) << shift;
    }
    return out;
}

// Channel by channel min(255, a + b).
inline uint32_t addSaturated(uint32_t a, uint32_t b) {
    uint32_t lo = (a & kLowHalves) + (b & kLowHalves);
    uint32_t hi = ((a >> 8) & kLowHalves) + ((b >> 8) & kLowHalves);
    lo |= (lo & 0x01000100u) - ((lo >> 8) & 0x00010001u);
    hi |= (hi & 0x01000100u) - ((hi >> 8) & 0x00010001u);
    return (lo & kLowHalves) | (hi & kLowHalves) << 8;
}

// Premultiplied "over": src + dst * (1 - src alpha).
inline uint32_t over(uint32_t src, uint32_t dst) { return addSaturated(src, scale(dst, 255 - (src >> 24))); }

// R and B change places: RGBA <-> BGRA.
inline uint32_t swapRedBlue(uint32_t p) { return (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16; }

}  // namespace eng::softpixel
