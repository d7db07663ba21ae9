/*
 * Turns simple shapes into untextured, alpha-blended quads on the render queue. box and bar work
 * out four corners and hand them to one helper. Colours are expected with their alpha already
 * multiplied in, as premultiplied makes them.
 */
#include "hosts/common/OverlayShapes.h"

#include <cmath>

namespace overlay {

namespace {

// An untextured quad with its four corners given.
void plainQuad(eng::RenderQueue& queue, eng::Vec2 bl, eng::Vec2 br, eng::Vec2 tl, eng::Vec2 tr, eng::Color4B color) {
    eng::Quad q;
    auto set = [&](eng::Vertex& v, eng::Vec2 at) {
        v.x = at.x;
        v.y = at.y;
        v.u = 0;
        v.v = 0;
        v.color = color;
    };
    set(q.bl, bl);
    set(q.br, br);
    set(q.tl, tl);
    set(q.tr, tr);
    queue.push(nullptr, eng::BlendMode::Alpha, q);
}

}  // namespace

eng::Color4B premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Adding 127 rounds to the nearest value: 101 at alpha 128 is 50.7 and becomes 51.
    auto mul = [a](uint8_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
    return eng::Color4B{mul(r), mul(g), mul(b), a};
}

void box(eng::RenderQueue& queue, const eng::Rect& r, eng::Color4B color) {
    plainQuad(queue, {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}, color);
}

void bar(eng::RenderQueue& queue, eng::Vec2 from, eng::Vec2 to, float thickness, eng::Color4B color) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A bar without length has no direction, and the division below would be by zero.
    if (length <= 0.f) return;
    // Half the thickness, at right angles to the bar: from (0,0) to (10,0) with thickness 4, the
    // long edges lie at y = 2 and y = -2.
    const float nx = -dy / length * thickness * 0.5f, ny = dx / length * thickness * 0.5f;
    plainQuad(queue, {from.x + nx, from.y + ny}, {from.x - nx, from.y - ny}, {to.x + nx, to.y + ny},
              {to.x - nx, to.y - ny}, color);
}

}  // namespace overlay
