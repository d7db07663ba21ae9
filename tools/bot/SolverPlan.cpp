#include "tools/bot/SolverPlan.h"

#include "game/solver/BestPlaySearch.h"

namespace {
// The game's board gives its pieces other handles than a board made from colours: only the
// colours tell whether it is the board the line expects.
bool sameColours(const BoardGrid& a, const BoardGrid& b) {
    for (int r = 0; r < BoardGrid::kRows; ++r)
        for (int c = 0; c < BoardGrid::kCols; ++c)
            if (a.colour(r, c) != b.colour(r, c)) return false;
    return true;
}
}  // namespace

bool SolverPlan::follow(const BoardGrid& board) {
    if (planned_ && sameColours(board, expected_)) return false;
    BestPlaySearch search(board, nodes_);
    search.run();
    line_ = search.best();
    step_ = 0;
    expected_ = board;
    planned_ = true;
    ++solves_;
    return true;
}

bool SolverPlan::nextTap(const BoardGrid& board, GridCell& out) {
    follow(board);
    if (step_ >= line_.moves.size()) return false;
    out = line_.moves[step_++];
    if (play_line::tap(expected_, out) < 0) planned_ = false;  // cannot happen on the line; solve again
    return true;
}
