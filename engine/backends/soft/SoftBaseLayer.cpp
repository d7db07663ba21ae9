/*
 * Decides when a background is worth keeping and serves its pixels. When holds() is false but
 * wants() is true, prepare() and the drawing must come before the next holds(), because held_
 * already names the new key.
 */
#include "engine/backends/soft/SoftBaseLayer.h"

#include <cstring>

namespace eng {

bool SoftBaseLayer::Key::operator==(const Key& o) const {
    const AffineTransform &m = designToClip, &n = o.designToClip;
    return texture == o.texture && textureId == o.textureId && handle == o.handle && targetWidth == o.targetWidth &&
           targetHeight == o.targetHeight && order == o.order && vx == o.vx && vy == o.vy && vw == o.vw &&
           vh == o.vh && m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty &&
           quads.size() == o.quads.size() &&
           (quads.empty() || std::memcmp(quads.data(), o.quads.data(), quads.size() * sizeof(Quad)) == 0);
}

bool SoftBaseLayer::holds(const Key& key) {
    wanted_ = false;
    if (valid_ && key == held_) return true;
    // Drawn only for a background that stays: one that changes every frame would cost a
    // whole extra layer each time.
    wanted_ = key == candidate_;
    // Key A three frames running gives a miss, a miss with wants() set, then a hit; A, B, A, B
    // never asks for a drawing.
    candidate_ = key;
    if (wanted_) held_ = key;
    return false;
}

const SoftTarget& SoftBaseLayer::prepare() {
    const std::size_t bytes = static_cast<std::size_t>(held_.targetWidth) * static_cast<std::size_t>(held_.targetHeight) * 4;
    pixels_.assign(bytes, 0);
    target_ = SoftTarget{pixels_.data(), held_.targetWidth, held_.targetHeight, held_.targetWidth * 4, held_.order};
    valid_ = true;
    wanted_ = false;
    return target_;
}

// The primitive points into pixels_, so it must be used before the next prepare().
SoftPrimitive SoftBaseLayer::copy(int x0, int y0, int x1, int y1) const {
    SoftPrimitive p;
    p.shape = SoftPrimitive::Shape::Copy;
    p.x0 = x0;
    p.y0 = y0;
    p.x1 = x1;
    p.y1 = y1;
    p.picture = SoftPicture{pixels_.data(), held_.targetWidth, held_.targetHeight};
    return p;
}

// Handle 0 matches nothing. Clearing the candidate makes the key come twice again before a redraw.
void SoftBaseLayer::forget(uint32_t handle) {
    if (handle != 0 && handle == held_.handle) {
        valid_ = false;
        candidate_ = Key{};
    }
}

}  // namespace eng
