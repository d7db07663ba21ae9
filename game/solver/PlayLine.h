#pragma once
// A classic level played as a list of taps, scored as the board scores it: the points of
// every popped group, and the leftover bonus once no move is left. The rules are the
// board's own (BoardGrid's flood fill, gravity and column close-up); nothing here keeps a
// copy of them.
#include <vector>

#include "game/board/BoardGrid.h"

struct PlayLine {
    int score = 0;                // the level's points, leftover bonus included
    std::vector<GridCell> moves;  // each a cell of the group popped at that point
};

namespace play_line {

// The level's points once this board has no move left: the points so far and the bonus
// for the pieces still on it.
int settle(const BoardGrid& board, int points);

// Taps the cell as the board would: the group the flood fill takes from it pops and the
// board collapses. Its points, or -1 (and nothing changed) when the cell holds no group of
// two or more.
int tap(BoardGrid& board, GridCell cell);

// Replays the taps from the board. True when each pops a group and the board ends with no
// move left; then `score` is the level's points.
bool replay(const BoardGrid& board, const std::vector<GridCell>& moves, int& score);

// The biggest group of two or more, the one with the lowest cell on a tie (bottom row
// first, left to right); -1 when nothing can pop.
int largestGroup(const GroupMap& groups);

// The level played by always taking the largest group.
PlayLine largestGroupPlay(const BoardGrid& board);

}  // namespace play_line
