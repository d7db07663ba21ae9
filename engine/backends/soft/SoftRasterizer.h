#pragma once
// Draws primitives into rows of a 32-bit target. One rasteriser per thread: it keeps its own
// scratch rows, and each thread is given rows no other thread writes.
#include <cstdint>
#include <vector>

#include "engine/backends/soft/SoftPrimitive.h"

namespace eng {

// Byte order of a target's pixels. The fourth byte is unused by the window system; it is
// written as 255 so a reader taking it for alpha sees an opaque picture.
enum class PixelOrder : uint8_t {
    BGRX,  // B, G, R, X: X11 window surfaces, 32-bit XRGB/ARGB on little-endian machines
    RGBX,  // R, G, B, X
};

struct SoftTarget {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes from a row to the next
    PixelOrder order = PixelOrder::BGRX;
};

class SoftRasterizer {
public:
    // Draws the part of `p` in rows [rowBegin, rowEnd).
    void draw(const SoftPrimitive& p, const SoftTarget& target, int rowBegin, int rowEnd);

private:
    void drawSpan(const SoftPrimitive& p, const SoftTarget& target, int row, int x0, int x1);
    // The picture's pixels for [x0, x1) of `row`, before the vertex colour, into `src_`.
    void sample(const SoftPrimitive& p, int row, int x0, int n);
    void sampleUprightRow(const SoftPrimitive& p, int row, int x0, int n);
    void modulate(const SoftPrimitive& p, int row, int x0, int n);

    std::vector<uint32_t> src_;       // one span of source pixels, premultiplied RGBA
    std::vector<uint32_t> columns_;   // picture columns blended between two rows
};

}  // namespace eng
