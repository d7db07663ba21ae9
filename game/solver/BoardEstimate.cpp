/*
 * Weighs a position in one pass over its group map, tallying pieces per colour while adding up
 * what the poppable groups pay, then combines three weighted terms.
 */
#include "game/solver/BoardEstimate.h"

#include "game/board/ClassicScoring.h"

namespace board_estimate {

double future(const BoardGrid& board, const GroupMap& groups, const EstimateWeights& weights) {
    int count[kStarColorCount + 1] = {};
    double now = 0;
    for (int g = 0; g < groups.count; ++g) {
        const GridCell cell = groups.first[g];
        // Groups of one are added too, so a colour's tally covers its scattered pieces.
        count[colourCode(board.colour(cell.row, cell.col))] += groups.size[g];
        if (groups.size[g] >= 2) now += classic_scoring::groupPoints(groups.size[g]);
    }
    int commonest = 0;
    int lone = 0;
    for (int k = 1; k <= kStarColorCount; ++k) {
        commonest = count[k] > commonest ? count[k] : commonest;
        // A colour already cleared has a count of 0 and costs nothing.
        lone += count[k] == 1 ? 1 : 0;
    }
    return weights.groupShare * now + weights.commonestShare * classic_scoring::groupPoints(commonest) -
           weights.lonePenalty * lone;
}

}  // namespace board_estimate
