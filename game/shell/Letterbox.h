#pragma once
// The game is laid out once, for the frame the window had at start. When the window changes
// shape the picture is scaled uniformly to fit inside it and centred, with black bars on the
// two sides that are left over. Window points map back through the same rectangle.
#include "engine/core/Geometry.h"

struct Letterbox {
    float scale = 1.f;              // window pixels per frame pixel
    eng::Rect area;                      // where the frame lands, window pixels, origin top-left

    // The frame the game lays itself out for when it starts on a surface of this size (every
    // host asks here, so they all frame the game alike).
    static eng::Size frameFor(eng::Size surface) { return surface; }
    static Letterbox fit(eng::Size frame, eng::Size window);
    // A window point (top-left origin) in frame pixels (top-left origin), as the director wants.
    eng::Vec2 windowToFrame(eng::Vec2 windowPoint) const;
    bool contains(eng::Vec2 windowPoint) const { return area.containsPoint(windowPoint); }
    // The same area as a GL viewport: bottom-left origin, whole pixels.
    void viewport(float windowHeight, int& x, int& y, int& width, int& height) const;
};

