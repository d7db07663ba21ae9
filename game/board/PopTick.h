#pragma once
// Popping a selection, alike in every mode's eliminate state.
#include "game/board/ClassicScoring.h"
#include "game/progress/ViveRazeManager.h"

// Entering: touch closes, the deal speeds end, and the group's size is taken.
template <typename Board>
void beginPopping(Board& board, int& popped, int& groupSize) {
    board.OnCloseTouch();
    getViveRazeManager()->setIntiating(false);
    popped = 0;
    groupSize = board.getSelectStarLeftNum();
}

// One tick: the next piece goes (the i-th of a group earns 10 * i + 5, so a group of n
// earns 5 * n^2), the mascots flinch (harder for groups of eight or more), and the board
// collapses in the tick of the last pop.
template <typename Board>
void popOneSelected(Board& board, int& popped, int groupSize) {
    board.clearSelectStars(classic_scoring::popPoints(popped));
    popped += 1;
    const int left = board.getSelectStarLeftNum();
    if (groupSize <= 7)
        board.hitCandy1();
    else
        board.hitCandy2();
    // onReduce replaces the calling state; it is the last thing done here.
    if (left == 0) board.onReduce();
}
