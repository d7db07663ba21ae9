/*
 * Chooses the frame for a surface, then maps that frame onto a window. fit turns the two sizes
 * into a scale and a centred area, and windowToFrame and viewport read those results, so they
 * describe a window only after fit has run for it.
 */
#include "game/shell/Letterbox.h"

#include <algorithm>
#include <cmath>

eng::Size Letterbox::frameFor(eng::Size surface) {
    if (surface.width <= 0.f || surface.height <= 0.f) return surface;
    const float shape = surface.width / surface.height;
    // Whole pixels, never more than the surface has (rounding only takes away float noise).
    auto whole = [](float pixels, float most) { return std::min(most, std::round(pixels)); };
    // A 1280x720 surface has shape 1.78, so it keeps its height and becomes 480x720.
    if (shape > kWidestShape) return eng::Size(whole(surface.height * kWidestShape, surface.width), surface.height);
    if (shape < kTallestShape) return eng::Size(surface.width, whole(surface.width / kTallestShape, surface.height));
    return surface;
}

Letterbox Letterbox::fit(eng::Size frame, eng::Size window) {
    Letterbox box;
    if (frame.width <= 0 || frame.height <= 0 || window.width <= 0 || window.height <= 0) {
        // A scale of 1 keeps windowToFrame from dividing by zero.
        box.scale = 1.f;
        box.area = eng::Rect(0, 0, std::max(0.f, window.width), std::max(0.f, window.height));
        return box;
    }
    // A 640x960 frame in a 1280x960 window gives min(2, 1) = 1, and the area starts at x 320.
    box.scale = std::min(window.width / frame.width, window.height / frame.height);
    float w = frame.width * box.scale, h = frame.height * box.scale;
    box.area = eng::Rect((window.width - w) * 0.5f, (window.height - h) * 0.5f, w, h);
    return box;
}

eng::Vec2 Letterbox::windowToFrame(eng::Vec2 p) const {
    return eng::Vec2((p.x - area.origin.x) / scale, (p.y - area.origin.y) / scale);
}

void Letterbox::viewport(float windowHeight, int& x, int& y, int& width, int& height) const {
    x = static_cast<int>(std::lround(area.origin.x));
    width = static_cast<int>(std::lround(area.size.width));
    height = static_cast<int>(std::lround(area.size.height));
    y = static_cast<int>(std::lround(windowHeight - area.origin.y - area.size.height));
}
