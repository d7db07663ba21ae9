#pragma once
// How promising a position is for the rest of a level, beyond the points already earned:
// what orders the positions a search keeps. What the groups on the board now would pay,
// plus a share of what the commonest colour would pay as one group (kept apart and popped
// last, its pieces are worth far more than spent in small groups on the way), less a
// penalty for each colour down to one piece, which can never pop and is left at the end.
// The weights were chosen on the bench's deals (bench/solver).
#include "game/board/BoardGrid.h"

struct EstimateWeights {
    double groupShare = 1.0;
    double commonestShare = 0.25;
    double lonePenalty = 50;
};

namespace board_estimate {

// Higher is better; `groups` is the board's own group map.
double future(const BoardGrid& board, const GroupMap& groups, const EstimateWeights& weights);

}  // namespace board_estimate
