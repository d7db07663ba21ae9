#pragma once
// Draws primitives into rows of a 32-bit target. One rasteriser per thread: it keeps its own
// scratch, and each thread is given rows no other thread writes.
#include <cstdint>
#include <vector>

#include "engine/backends/soft/SoftPrimitive.h"
#include "engine/backends/soft/SoftVector.h"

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

// Each on cache lines of its own: the threads' rasterisers sit side by side in one array, and
// their per-row scratch would otherwise bounce a shared line between cores.
class alignas(64) SoftRasterizer {
public:
    // Draws the part of `p` in rows [rowBegin, rowEnd).
    void draw(const SoftPrimitive& p, const SoftTarget& target, int rowBegin, int rowEnd);

private:
    void drawSpan(const SoftPrimitive& p, const SoftTarget& target, int row, int x0, int x1, bool upright);
    void drawBilinear(const SoftPrimitive& p, bool swap, uint8_t* dst, int row, int x0, int n, const void* tint);
    // An upright primitive's u depends on the column alone: which two picture columns each of
    // its pixels blends, and how, is worked out once for all its rows.
    void makeTaps(const SoftPrimitive& p);
    // Picture row `row` (clamped) blended across the taps, in one of the two row slots; the
    // slot it is in. A row already there, and the one still needed, are kept.
    int horizontalRow(const SoftPrimitive& p, bool swap, int row, int keep);

    std::vector<int32_t> tapOffsets_;  // byte offset of the pixel's left texel in a picture row
    std::vector<softvector::Lanes> tapWeights_;
    int inside0_ = 0, inside1_ = 0;  // the taps whose two texels both lie inside the picture
    std::vector<softvector::Lanes> rows_[2];  // two pixels an entry
    int rowKey_[2] = {-1, -1};
};

}  // namespace eng
