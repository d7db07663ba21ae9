#pragma once
// The visible part of the design area. Filled once, on the first call that finds the view
// ready (a non-zero size), and never refreshed: screens lay out against the rectangle the
// game started with, even if the window is resized later.
#include "engine/core/Geometry.h"

class VisibleRect {
public:
    static eng::Rect getVisibleRect();
    static eng::Vec2 center();
    // Tests and the runner's reboot start from a zero rectangle again.
    static void resetCacheForTests();

private:
    static void lazyInit();
};
