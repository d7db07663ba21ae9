#include "game/solver/BestPlaySearch.h"

#include <algorithm>

#include "game/solver/BeamRun.h"

namespace {
// The first beam is narrow: it finds a good line at once and tells what a beam costs on this
// board, from which the next one is made as wide as the rest of the budget allows.
constexpr int kFirstWidth = 8;
// Wider beams hold more boards at once: this bounds the memory (about 1.6 KB a position, two
// depths at a time).
constexpr int kWidest = 3000;
// The next beam is planned to use this share of what is left, since the depths of a wider
// beam do not all cost alike.
constexpr double kPlannedShare = 0.85;
}  // namespace

BestPlaySearch::BestPlaySearch(const BoardGrid& board, long nodeBudget, const EstimateWeights& weights)
    : board_(board), budget_(nodeBudget < 0 ? 0 : nodeBudget), weights_(weights) {
    best_ = play_line::largestGroupPlay(board);
}

BestPlaySearch::~BestPlaySearch() = default;

bool BestPlaySearch::startBeam() {
    int width = kFirstWidth;
    if (beams_ > 0) {
        if (narrowed_ || lastBeamNodes_ <= 0) return false;
        const double perWidth = static_cast<double>(lastBeamNodes_) / lastWidth_;
        const double room = static_cast<double>(budget_ - nodes_) * kPlannedShare;
        width = static_cast<int>(std::min<double>(kWidest, room / perWidth));
        if (width <= lastWidth_) return false;
    }
    beam_ = std::make_unique<BeamRun>(board_, width, weights_);
    beamStartNodes_ = nodes_;
    lastWidth_ = width;
    widest_ = std::max(widest_, width);
    ++beams_;
    return true;
}

void BestPlaySearch::endBeam() {
    if (beam_->best().score > best_.score) best_ = beam_->best();
    lastBeamNodes_ = nodes_ - beamStartNodes_;
    beam_.reset();
    if (narrowed_) over_ = true;
}

bool BestPlaySearch::advance(long slice) {
    const long sliceEnd = slice >= kNoLimit - nodes_ ? kNoLimit : nodes_ + slice;
    while (!over_) {
        if (!beam_ && !startBeam()) {
            over_ = true;
            break;
        }
        const long until = narrowed_ ? sliceEnd : std::min(sliceEnd, budget_);
        if (beam_->advance(nodes_, until)) {
            endBeam();
            continue;
        }
        if (!narrowed_ && nodes_ >= budget_) {
            finish();
            continue;
        }
        return false;
    }
    return true;
}

void BestPlaySearch::finish() {
    if (over_ || narrowed_) return;
    narrowed_ = true;
    if (beam_) beam_->narrow();
    else over_ = true;
}
