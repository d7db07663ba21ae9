#pragma once
// What a game screen asks of its board, in every mode: a frame, a tap, the two items that
// act from the screen's side (the colour picker's paint, the refresh button), and the group
// a resting mouse pointer would pop.
#include "engine/core/Geometry.h"
#include "game/board/BoardPlay.h"

class PlayableBoard {
public:
    virtual ~PlayableBoard() = default;
    virtual void onUpdate(float dt) = 0;
    // A touch that began, in design coordinates.
    virtual void onClick(eng::Vec2 point) = 0;
    // True when a piece was there to be painted (the picker pays only then).
    virtual bool OnItemPaint(int row, int col, StarColor colour) = 0;
    virtual void OnItemRefresh() = 0;
    virtual GroupUnder groupAt(eng::Vec2 point) const = 0;
    // The pieces and the selection as they stand (what the screen reader is told).
    virtual const BoardPlay& playing() const = 0;
};
