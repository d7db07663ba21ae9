/*
 * Plays a level tap by tap on a board and scores it with the shared scoring rules. Both replay and
 * the greedy player work on their own copy of the board, pass each move through tap, and add the
 * leftover bonus through settle once nothing can pop.
 */
#include "game/solver/PlayLine.h"

#include "game/board/ClassicScoring.h"

namespace play_line {

int settle(const BoardGrid& board, int points) { return points + classic_scoring::leftoverBonus(board.pieceCount()); }

int tap(BoardGrid& board, GridCell cell) {
    const CellList group = board.floodFill(cell.row, cell.col);
    if (group.size() < 2) return -1;
    for (const GridCell& c : group) board.clear(c.row, c.col);
    board.collapse();
    return classic_scoring::groupPoints(group.size());
}

bool replay(const BoardGrid& board, const std::vector<GridCell>& moves, int& score) {
    BoardGrid grid = board;
    int points = 0;
    for (const GridCell& move : moves) {
        if (!BoardGrid::inside(move.row, move.col)) return false;
        const int got = tap(grid, move);
        if (got < 0) return false;
        points += got;
    }
    // A line that stops early is refused, and score is written only on success.
    if (!grid.isLevelEnd()) return false;
    score = settle(grid, points);
    return true;
}

int largestGroup(const GroupMap& groups) {
    int best = -1;
    // The strict comparison keeps the earliest group on a tie.
    for (int g = 0; g < groups.count; ++g)
        if (groups.size[g] >= 2 && (best < 0 || groups.size[g] > groups.size[best])) best = g;
    return best;
}

PlayLine largestGroupPlay(const BoardGrid& board) {
    PlayLine line;
    BoardGrid grid = board;
    int points = 0;
    // Each pass removes at least two pieces, so the loop must end.
    for (;;) {
        const GroupMap groups = grid.groups();
        const int g = largestGroup(groups);
        if (g < 0) break;
        const GridCell cell = groups.first[g];
        line.moves.push_back(cell);
        points += tap(grid, cell);
    }
    line.score = settle(grid, points);
    return line;
}

}  // namespace play_line
