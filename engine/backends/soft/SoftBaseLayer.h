#pragma once
// A frame's opaque background kept drawn. When a frame's first run paints the whole viewport
// opaquely (the screen's background picture) and stays as it was, the damage redrawn over it
// copies its pixels from here instead of sampling the picture again: under moving sprites
// that saves a third or more of the CPU renderer's work.
#include <cstdint>
#include <vector>

#include "engine/backends/soft/SoftRasterizer.h"
#include "engine/core/Geometry.h"
#include "engine/render/FrameBatches.h"

namespace eng {

class SoftBaseLayer {
public:
    // What the layer is drawn from: the first run, its picture and where it lands.
    struct Key {
        const Texture* texture = nullptr;
        uint32_t textureId = 0, handle = 0;
        std::vector<Quad> quads;
        AffineTransform designToClip;
        int targetWidth = 0, targetHeight = 0;
        PixelOrder order = PixelOrder::BGRX;
        int vx = 0, vy = 0, vw = 0, vh = 0;
        bool operator==(const Key& o) const;
    };

    // True when the layer holds `key`'s pixels. Otherwise, once the same key came twice in a
    // row (a background that stays, not one that moves every frame), the caller is asked to
    // draw it: wants() says so, and the drawing lands in target().
    bool holds(const Key& key);
    bool wants() const { return wanted_; }
    // A buffer of the key's target shape to draw the run into; it holds the key afterwards.
    const SoftTarget& prepare();
    // Rows of the layer as a primitive the rasteriser copies.
    SoftPrimitive copy(int x0, int y0, int x1, int y1) const;
    // Forgets it when it came from that picture (uploaded again, or gone).
    void forget(uint32_t handle);

private:
    Key held_, candidate_;
    bool valid_ = false, wanted_ = false;
    std::vector<uint8_t> pixels_;
    SoftTarget target_;
};

}  // namespace eng
