#pragma once
// The rules of a 10 x 10 board as a plain value: colours, a per-piece handle and the
// selection mark, plus the operations every board mode plays by (group search, bomb
// and lightning picks, gravity and column close-up, recolouring, the end-of-level test).
// No engine types live here, so the classic, step and time boards all drive the same
// logic and a bot can replay a game without a scene graph.
#include <array>
#include <cstdint>

#include "game/nouns/StarColor.h"

struct GridCell {
    int row = 0;
    int col = 0;
    constexpr bool operator==(const GridCell& o) const { return row == o.row && col == o.col; }
};

// Ordered cells, at most one entry per board cell; lives on the stack so selections and
// collapses never touch the heap while the board idles.
class CellList {
public:
    static constexpr int kCapacity = 100;
    void push(GridCell cell) {
        if (count_ < kCapacity) cells_[count_++] = cell;
    }
    int size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const GridCell& operator[](int i) const { return cells_[i]; }
    const GridCell* begin() const { return cells_.data(); }
    const GridCell* end() const { return cells_.data() + count_; }
    void clear() { count_ = 0; }

private:
    std::array<GridCell, kCapacity> cells_{};
    int count_ = 0;
};

// One piece that changed cell during a collapse.
struct PieceMove {
    GridCell from;
    GridCell to;
};

// Every same-coloured group on a board, each once, lone pieces too: which group each cell
// belongs to, and each group's size and lowest cell (bottom row first, left to right), the
// groups numbered in that order. What floodFill would take from any of its cells, for all
// cells in one pass.
struct GroupMap {
    static constexpr int kNone = -1;
    std::array<int8_t, 100> of{};  // by row * 10 + col; kNone for an empty or marked cell
    std::array<uint8_t, 100> size{};
    std::array<GridCell, 100> first{};
    int count = 0;
    int groupAt(int row, int col) const { return of[row * 10 + col]; }
};

struct CollapseResult {
    // Sorted by destination, bottom row first, left to right.
    std::array<PieceMove, 100> moves{};
    int moveCount = 0;
    // How many times the close-up loop shifted columns (one per gap it removed).
    int closeUpPasses = 0;
};

class BoardGrid {
public:
    static constexpr int kRows = 10;
    static constexpr int kCols = 10;
    static constexpr int kNoPiece = -1;

    static constexpr bool inside(int row, int col) {
        return row >= 0 && row < kRows && col >= 0 && col < kCols;
    }

    // Cell access. Reading outside the board gives an empty cell; writing there is ignored.
    bool has(int row, int col) const { return inside(row, col) && isPiece(at(row, col).colour); }
    StarColor colour(int row, int col) const { return inside(row, col) ? at(row, col).colour : StarColor::Empty; }
    int id(int row, int col) const { return inside(row, col) ? at(row, col).id : kNoPiece; }
    bool highlighted(int row, int col) const { return inside(row, col) && at(row, col).highlight; }

    // A piece with the owner's handle; Empty (or no colour at all) empties the cell.
    void place(int row, int col, StarColor colour, int id);
    void clear(int row, int col);
    void setColour(int row, int col, StarColor colour);
    void setHighlight(int row, int col, bool on);

    int pieceCount() const;
    // No two orthogonal neighbours share a colour: nothing left to pop.
    bool isLevelEnd() const;

    // The same-coloured group around the tapped cell, in the order it pops: an open set
    // walked in ascending key order (row * 100 + col), wrapping round to the smallest key
    // while anything is left. Marked pieces are never taken; a marked, empty or outside
    // tap gives an empty list. The grid itself is not changed.
    CellList floodFill(int row, int col) const;
    // Every group in one pass; marked pieces belong to none, as floodFill never takes them.
    GroupMap groups() const;
    // The tapped cell and its occupied neighbours, bottom row first, left to right.
    CellList bombSelection(int row, int col) const;
    // Every piece of one colour, bottom row first, left to right.
    CellList colourSelection(StarColor colour) const;
    // Occupied cells in the order the refresh item repaints them: top row first, right to left.
    CellList refreshOrder() const;
    // Empty cells, bottom row first, left to right (where the refilling modes grow new pieces).
    CellList emptyCells() const;
    // The top-most, then right-most piece (what the end of a level clears next).
    bool topRightPiece(GridCell& out) const;

    // A column counts as empty when its bottom cell is.
    bool isNeedHoriAdjust() const;
    // Right-most occupied column, -1 on an empty board.
    int getCheckEndCol() const;

    // Gravity (each empty cell takes the nearest piece above it, bottom row first) and then
    // the close-up of empty columns to the left. Pieces keep their handles and marks.
    CollapseResult collapse();

    // Paints one piece; false (and nothing changed) for an empty cell or an Empty colour.
    bool paint(int row, int col, StarColor colour);
    // Repaints every piece in refreshOrder(), each with nextRandom() mod 5 + 1.
    CellList recolourAll(long (*nextRandom)());

    static constexpr StarColor colourFromRandom(long r) { return static_cast<StarColor>(r % kStarColorCount + 1); }

    bool operator==(const BoardGrid& other) const;
    bool operator!=(const BoardGrid& other) const { return !(*this == other); }

private:
    struct Slot {
        StarColor colour = StarColor::Empty;
        int id = kNoPiece;
        bool highlight = false;
    };
    Slot& at(int row, int col) { return slots_[row * kCols + col]; }
    const Slot& at(int row, int col) const { return slots_[row * kCols + col]; }

    std::array<Slot, kRows * kCols> slots_{};
};
