#pragma once
// The visible part of the design area. Filled once per game session, on the first call that
// finds the view ready (a non-zero size), and never refreshed: screens lay out against the
// rectangle the game started with, even if the window is resized later.
#include "engine/core/Geometry.h"

class VisibleRect {
public:
    static eng::Rect getVisibleRect();
    static eng::Vec2 center();

private:
    static eng::Rect& lazyInit();
};
