#pragma once
// What a game screen asks of its board, in every mode: a frame, a tap, and the two items
// that act from the screen's side (the colour picker's paint, the refresh button).
#include "engine/core/Geometry.h"

class PlayableBoard {
public:
    virtual ~PlayableBoard() = default;
    virtual void onUpdate(float dt) = 0;
    // A touch that began, in design coordinates.
    virtual void onClick(eng::Vec2 point) = 0;
    // True when a piece was there to be painted (the picker pays only then).
    virtual bool OnItemPaint(int row, int col, int colour) = 0;
    virtual void OnItemRefresh() = 0;
};
