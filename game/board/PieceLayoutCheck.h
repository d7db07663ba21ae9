#pragma once
// Rules every board's pieces keep after every frame, whatever the mode: no piece in two
// cells, every piece on its screen and heading for its own cell, an arrived piece standing
// in it, and, once a collapse is done, no floating piece and no gap between columns. For
// the per-frame checks of tests and bots.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/board/BoardGeometry.h"
#include "game/board/BoardGrid.h"
#include "game/board/BoardPlay.h"
#include "game/board/SelectStar.h"
#include "game/board/Star.h"

inline std::string cellProblem(const char* what, int row, int col) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s at (%d,%d)", what, row, col);
    return buffer;
}

// The pieces seen so far on one board: the bots check every frame, so a piece is looked up
// in a small open table instead of against every piece before it.
class PieceSet {
public:
    // False when the piece was there already.
    bool insert(const Star* piece) {
        std::size_t slot = (reinterpret_cast<std::uintptr_t>(piece) >> 4) % kSlots;
        for (; slots_[slot]; slot = (slot + 1) % kSlots)
            if (slots_[slot] == piece) return false;
        slots_[slot] = piece;
        return true;
    }

private:
    // Prime, and more than twice the cells, so that probes stay short.
    static constexpr std::size_t kSlots = 211;
    const Star* slots_[kSlots] = {};
};

template <typename Board>
void checkPieceLayout(const Board& board, bool collapsed, std::vector<std::string>& out) {
    auto same = [](eng::Vec2 a, eng::Vec2 b) {
        return std::fabs(a.x - b.x) < Star::kArrivalEpsilon && std::fabs(a.y - b.y) < Star::kArrivalEpsilon;
    };
    const eng::Node* parent = board.getScreenNode();
    const VisibleArea area = BoardPlay::visibleArea();
    PieceSet seen;
    for (int r = 0; r < BoardGrid::kRows; ++r) {
        for (int c = 0; c < BoardGrid::kCols; ++c) {
            const Star* s = board.getStar(r, c);
            if (!s) continue;
            if (!seen.insert(s)) out.push_back(cellProblem("piece in two cells", r, c));
            if (s->getParent() != parent) out.push_back(cellProblem("piece not on the screen", r, c));
            const eng::Vec2 centre(board_geometry::cellCentreX(area, c), board_geometry::cellCentreY(area, r));
            if (!same(s->getDestPos(), centre)) out.push_back(cellProblem("piece heading elsewhere", r, c));
            if (s->isAtDestPos() && !same(s->getCurPos(), centre))
                out.push_back(cellProblem("arrived piece outside its cell", r, c));
            if (collapsed && r > 0 && !board.getStar(r - 1, c)) out.push_back(cellProblem("floating piece", r, c));
        }
    }
    if (!collapsed) return;
    bool emptySeen = false;
    for (int c = 0; c < BoardGrid::kCols; ++c) {
        const bool empty = board.getStar(0, c) == nullptr;
        if (empty) emptySeen = true;
        if (!empty && emptySeen) out.push_back(cellProblem("gap between columns", 0, c));
    }
}

// Every selected piece still stands in the cell it was selected in.
template <typename Board>
void checkSelection(const Board& board, std::vector<std::string>& out) {
    for (const SelectStar& entry : board.getSelectStars())
        if (entry.star && board.getStar(entry.row, entry.col) != entry.star)
            out.push_back(cellProblem("selected piece not in its cell", entry.row, entry.col));
}
