#pragma once
// What the main thread hands the rasterising threads: every quad of a frame already mapped to
// target pixels, clipped to a box of whole pixels and reduced to either an upright rectangle or
// a triangle, with its texture coordinates and colours as planes over the pixel grid.
#include <cstdint>

#include "engine/backends/soft/SoftTextureStore.h"

namespace eng {

// A quantity that is affine over the pixel grid, in fixed point with 16 fractional bits:
// its value at the centre of pixel (x, y) is origin + x * perColumn + y * perRow. The sums wrap
// modulo 2^32, which keeps them exact whatever order they are added in: the rectangle path
// steps along a row while the triangle path starts each span afresh, and both land on the same
// bits (the true value inside a primitive always fits in 32 bits).
struct SoftPlane {
    uint32_t origin = 0;
    uint32_t perColumn = 0;
    uint32_t perRow = 0;
    uint32_t at(int x, int y) const {
        return origin + static_cast<uint32_t>(x) * perColumn + static_cast<uint32_t>(y) * perRow;
    }
};

enum class SoftBlend : uint8_t {
    Replace,   // opaque: the source replaces what is there
    Alpha,     // premultiplied: src + dst * (1 - src alpha)
    Additive,  // src + dst, saturating
};

// An edge of a triangle as its upper end and its slope: x at a row's centre y is
// x0 + (y - y0) * dxdy, computed the same way for an edge two triangles share, so a pixel on it
// lands in exactly one of them.
struct SoftEdge {
    double x0 = 0, y0 = 0, dxdy = 0;
    double xAt(double y) const { return x0 + (y - y0) * dxdy; }
};

struct SoftPrimitive {
    // Copy: the box's pixels taken as they are from `picture`, a buffer of the target's shape
    // and byte order (a layer drawn before).
    enum class Shape : uint8_t { Rect, Triangle, Copy };
    Shape shape = Shape::Rect;
    SoftBlend blend = SoftBlend::Replace;
    bool flatColor = true;  // every pixel gets `color`, no colour planes
    // Texture coordinates change only along x (u) and y (v): a row samples one pair of
    // picture rows.
    bool upright = true;
    // Pixels drawn: columns [x0, x1), rows [y0, y1), already inside the target and the
    // viewport. A triangle is bounded by it as well as by its edges.
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // Triangle only: the middle vertex's y splits the rows between the two short edges.
    double midY = 0;
    SoftEdge longEdge, upperEdge, lowerEdge;
    // u and v in texels of `picture`, less half a texel (texel centres sit at whole values).
    SoftPlane u, v;
    uint32_t color = 0xFFFFFFFF;  // premultiplied RGBA, R in the low byte
    SoftPlane channels[4];        // r, g, b, a when !flatColor
    SoftPicture picture;          // null pixels: white
};

}  // namespace eng
