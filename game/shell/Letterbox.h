#pragma once
// The game is laid out for portrait phones, from 2:3 to about 9:21. A host gives it a frame of
// such a shape: the largest that fits its surface (the window, the canvas, the screen), so a
// landscape window gets a portrait picture in its middle rather than a layout the screens were
// never made for. The picture keeps that frame when the surface changes later: it is scaled
// uniformly to fit inside, centred, and the bars left over show a calm backdrop of the game's
// own background art. Window points map back through the same rectangle.
#include "engine/core/Geometry.h"

struct Letterbox {
    float scale = 1.f;              // window pixels per frame pixel
    eng::Rect area;                      // where the frame lands, window pixels, origin top-left

    // Width over height of the widest and the tallest frame the screens are made for.
    static constexpr float kWidestShape = 2.f / 3.f;
    static constexpr float kTallestShape = 9.f / 21.f;
    // The frame the game lays itself out for when it starts on a surface of this size (every
    // host asks here, so they all frame the game alike): the surface itself when its shape is
    // one the screens are made for, else the largest such frame inside it, in whole pixels.
    static eng::Size frameFor(eng::Size surface);
    static Letterbox fit(eng::Size frame, eng::Size window);
    // A window point (top-left origin) in frame pixels (top-left origin), as the director wants.
    eng::Vec2 windowToFrame(eng::Vec2 windowPoint) const;
    bool contains(eng::Vec2 windowPoint) const { return area.containsPoint(windowPoint); }
    // The same area as a GL viewport: bottom-left origin, whole pixels.
    void viewport(float windowHeight, int& x, int& y, int& width, int& height) const;
};

