#pragma once
// The pieces of a 10 x 10 board by cell, kept in step with the rules value. Every board
// mode holds one: the rules run on BoardGrid, and this moves the sprites to match, so the
// classic, step and time boards share one collapse and one recolouring.
#include "game/board/BoardGeometry.h"
#include "game/board/BoardGrid.h"

class Star;

class PieceGrid {
public:
    static constexpr int kRows = BoardGrid::kRows;
    static constexpr int kCols = BoardGrid::kCols;

    Star* get(int row, int col) const { return BoardGrid::inside(row, col) ? cells_[row][col] : nullptr; }
    void put(int row, int col, Star* piece) {
        if (BoardGrid::inside(row, col)) cells_[row][col] = piece;
    }
    // Empties the cell and hands back what was in it.
    Star* take(int row, int col);

    int count() const;
    // Colours and marks of the pieces; a piece's id is its cell, row * 10 + col.
    BoardGrid rules() const;

    // Gravity and the close-up of empty columns, applied to the pieces. Destinations are
    // left alone: call sendHome afterwards.
    CollapseResult collapse();
    // Every piece heads for the centre of the cell it is in now.
    void sendHome(const VisibleArea& area);
    // One frame of motion for every piece, bottom row first.
    void moveAll(float dt);
    // Whether some piece of the row is still on its way to its destination.
    bool rowMoving(int row) const;
    bool allAtDestPos() const;

    // New colour code and the frame that shows it (the frame stays when the cache has none).
    static void recolour(Star& piece, int colour);
    // A new piece of a colour 1..5 with its frame from the cache; null without the frame.
    static Star* makePiece(int colour);

private:
    Star* cells_[kRows][kCols] = {};
};
