#pragma once
// Untextured shapes the host's overlays draw in design units: boxes and bars of one colour.
#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/render/Renderer.h"

namespace overlay {

// A straight colour as the renderer blends it (premultiplied by its alpha).
eng::Color4B premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void box(eng::RenderQueue& queue, const eng::Rect& r, eng::Color4B color);
// A bar from `from` to `to`, `thickness` wide.
void bar(eng::RenderQueue& queue, eng::Vec2 from, eng::Vec2 to, float thickness, eng::Color4B color);

}  // namespace overlay
