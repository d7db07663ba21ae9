#pragma once
// One beam search over a classic board: from the positions kept at one depth, every group
// of two or more is popped, and the `width` best of the positions that result (by points
// earned plus the board estimate), each board once however it was reached, are kept for the
// next depth. A position with no move left is a finished line. The run goes one kept
// position at a time, so it can stop after any of them and carry on later: how it is cut
// into pieces never changes what it finds.
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "game/board/BoardGrid.h"
#include "game/solver/BoardEstimate.h"
#include "game/solver/PlayLine.h"

class BeamRun {
public:
    BeamRun(const BoardGrid& board, int width, const EstimateWeights& weights);

    // Expands kept positions, one after another, while `nodes` (one per position looked at,
    // added up by the caller's counter) is below `until`. True once the run is over.
    bool advance(long& nodes, long until);
    // From now on only the best position of each depth is kept: the run ends after a few
    // hundred more nodes at most.
    void narrow();
    bool over() const { return over_; }
    int width() const { return width_; }
    // The best finished line of this run; score -1 while none.
    const PlayLine& best() const { return best_; }
    // The largest number of positions kept at one depth so far.
    int peakPositions() const { return peak_; }

private:
    struct Step {
        int32_t parent;  // in the depth before
        int8_t row;
        int8_t col;
    };
    struct Position {
        BoardGrid grid;
        GroupMap groups;
        int score = 0;
        int32_t step = 0;  // in the steps of its depth
    };
    struct Candidate {
        double value;
        uint64_t key;
        int32_t parent;  // in the kept positions
        int16_t group;   // of the parent's groups
        int score;
    };

    void expand(int index, long& nodes);
    void keepNext();
    void finishedLine(const Position& parent, GridCell last, int score);
    static void pop(const Position& from, int group, BoardGrid& into);

    int width_;
    EstimateWeights weights_;
    std::vector<std::vector<Step>> steps_;  // by depth; depth 0 holds the start
    std::vector<Position> kept_;
    std::vector<Candidate> candidates_;
    std::unordered_set<uint64_t> seen_;
    std::size_t next_ = 0;  // the kept position to expand next
    PlayLine best_;
    bool over_ = false;
    int peak_ = 1;
};
