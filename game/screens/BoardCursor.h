#pragma once
// The keyboard's place on a board: a cell (row 0 at the bottom, as `cell R C` counts), moved
// by the arrows and kept on the board, drawn as the focus ring round that cell while the
// player uses keys and the screen has them. Every mode's screen has one.
#include <functional>

#include "engine/core/Geometry.h"
#include "game/shell/GameKey.h"

namespace eng {
class Node;
}
class FocusRing;
class KeyTarget;

class BoardCursor {
public:
    // The ring goes on the screen at z; it shows while keys are in use, `owner` has them and
    // `boardShown` says there is a board.
    void attach(eng::Node* screen, int z, const KeyTarget* owner, std::function<bool()> boardShown);
    // One cell that way; at an edge it stays.
    void move(GameKey arrow);
    int row() const { return row_; }
    int col() const { return col_; }
    eng::Vec2 centre() const;
    bool shown() const;

private:
    int row_ = 0;
    int col_ = 0;
    const KeyTarget* owner_ = nullptr;
    std::function<bool()> boardShown_;
    FocusRing* ring_ = nullptr;  // a child of the screen
};
