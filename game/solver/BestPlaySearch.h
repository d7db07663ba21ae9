#pragma once
// The best play found for a classic board, by the classic rules without items: beam searches
// of growing width within a budget of nodes (positions looked at), the best line of all kept.
// It starts from the largest-group play, so it never finds less than that.
//
// Deterministic: the same board and budget give the same line, however the search is cut
// into slices (advance) and whatever the machine. A caller with a clock may end it early
// (finish); the line is then the best found by that moment, which depends on the machine.
//
// Not thread-safe; one thread at a time may use it (a worker, or the main thread in slices).
#include <limits>
#include <memory>

#include "game/board/BoardGrid.h"
#include "game/solver/BoardEstimate.h"
#include "game/solver/PlayLine.h"

class BeamRun;

class BestPlaySearch {
public:
    // About a second of one core on today's machines (bench/solver has the figures).
    static constexpr long kDefaultNodes = 400000;

    explicit BestPlaySearch(const BoardGrid& board, long nodeBudget = kDefaultNodes,
                            const EstimateWeights& weights = EstimateWeights());
    ~BestPlaySearch();
    BestPlaySearch(const BestPlaySearch&) = delete;
    BestPlaySearch& operator=(const BestPlaySearch&) = delete;

    // Searches on for about `slice` more nodes; true once the search is over.
    bool advance(long slice);
    // Searches to the end of the budget.
    void run() { advance(kNoLimit); }
    // Wraps up now: the beam under way keeps only its best position from here on and ends
    // within a few hundred nodes; no new one starts. Call advance to let it end.
    void finish();

    bool over() const { return over_; }
    const PlayLine& best() const { return best_; }
    long nodes() const { return nodes_; }
    long budget() const { return budget_; }
    // The widest beam started, and how many beams ran.
    int widestBeam() const { return widest_; }
    int beams() const { return beams_; }

private:
    static constexpr long kNoLimit = std::numeric_limits<long>::max() / 2;
    bool startBeam();
    void endBeam();

    BoardGrid board_;
    long budget_;
    EstimateWeights weights_;
    PlayLine best_;
    std::unique_ptr<BeamRun> beam_;
    long nodes_ = 0;
    long beamStartNodes_ = 0;
    long lastBeamNodes_ = 0;
    int lastWidth_ = 0;
    int widest_ = 0;
    int beams_ = 0;
    bool narrowed_ = false;
    bool over_ = false;
};
