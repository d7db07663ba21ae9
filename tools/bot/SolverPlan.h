#pragma once
// The best line the solver finds for a board, followed tap by tap. A board that is not the
// one the line leads to next (a new level, an item used, a relaunch, a tap that did not
// land) is solved afresh, so the plan always answers for the board in front of it.
#include <cstddef>
#include <vector>

#include "game/board/BoardGrid.h"
#include "game/solver/PlayLine.h"

class SolverPlan {
public:
    explicit SolverPlan(long nodes) : nodes_(nodes) {}

    // Makes the plan answer for this board; true when it had to solve it.
    bool follow(const BoardGrid& board);
    // The line's next tap on this board (solving it first when needed); false when the line
    // has no tap left, as on a board with nothing to pop.
    bool nextTap(const BoardGrid& board, GridCell& out);
    // What the line earns from the board it was solved on (leftover bonus included).
    int lineScore() const { return line_.score; }
    // How many boards were solved so far.
    int solves() const { return solves_; }

private:
    long nodes_;
    PlayLine line_;
    std::size_t step_ = 0;
    BoardGrid expected_;  // the board the next tap is for
    bool planned_ = false;
    int solves_ = 0;
};
