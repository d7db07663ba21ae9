#pragma once
// The rules value of a 10 x 10 board and the sprites that show it. The grid is what the
// board is: every change (a piece placed or taken, a repaint, a mark, a collapse) is made on
// it and the sprites follow, so nothing ever has to be read back from the pieces. Every
// board mode holds one.
#include "game/board/BoardGeometry.h"
#include "game/board/BoardGrid.h"

class Star;

class PieceGrid {
public:
    static constexpr int kRows = BoardGrid::kRows;
    static constexpr int kCols = BoardGrid::kCols;

    Star* get(int row, int col) const { return BoardGrid::inside(row, col) ? cells_[row][col] : nullptr; }
    // Puts a piece in the cell with the piece's own colour (null empties the cell).
    void put(int row, int col, Star* piece);
    // Empties the cell and hands back what was in it.
    Star* take(int row, int col);

    int count() const { return grid_.pieceCount(); }
    // Colours and marks; a piece's id is the cell it is in, row * 10 + col.
    const BoardGrid& rules() const { return grid_; }

    // Gravity and the close-up of empty columns, on the grid, with its moves applied to the
    // pieces. Destinations are left alone: call sendHome afterwards.
    CollapseResult collapse();
    // Every piece heads for the centre of the cell it is in now.
    void sendHome(const VisibleArea& area);
    // New colour for a piece and its frame; false (nothing changed) for an empty cell or the
    // Empty colour.
    bool paint(int row, int col, StarColor colour);
    // Marks a piece as taken into a selection, or lets it go.
    void setHighlight(int row, int col, bool on);

    // One frame of motion for every piece, bottom row first.
    void moveAll(float dt);
    // Whether some piece of the row is still on its way to its destination.
    bool rowMoving(int row) const;
    bool allAtDestPos() const;
    // Every piece stands in its place at its full size (the refill grows pieces in place).
    bool allArrived() const;

    // New colour and the frame that shows it (the frame stays when the cache has none).
    static void recolour(Star& piece, StarColor colour);
    // A new piece of a colour with its frame from the cache; null without the frame.
    static Star* makePiece(StarColor colour);

private:
    BoardGrid grid_;
    Star* cells_[kRows][kCols] = {};
};
