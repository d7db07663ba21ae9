/*
 * Searches a board depth by depth for a high-scoring line of pops. advance expands the kept
 * positions in turn; expand sends finished boards to finishedLine and the rest to the candidates,
 * from which keepNext makes the next depth. The kept positions and the last entry of steps_ belong
 * to the same depth, and the stored steps lead a finished line back to its first move.
 */
#include "game/solver/BeamRun.h"

#include <algorithm>

#include "game/board/ClassicScoring.h"
#include "game/solver/BoardHash.h"

BeamRun::BeamRun(const BoardGrid& board, int width, const EstimateWeights& weights)
    : width_(width < 1 ? 1 : width), weights_(weights) {
    best_.score = -1;
    Position start;
    start.grid = board;
    start.groups = board.groups();
    kept_.push_back(start);
    steps_.push_back({Step{-1, 0, 0}});
    if (play_line::largestGroup(start.groups) < 0) {
        // Nothing to pop at all: the level is over as dealt.
        best_.score = play_line::settle(board, 0);
        over_ = true;
    }
}

void BeamRun::pop(const Position& from, int group, BoardGrid& into) {
    into = from.grid;
    for (int i = 0; i < BoardGrid::kRows * BoardGrid::kCols; ++i)
        if (from.groups.of[i] == group) into.clear(i / BoardGrid::kCols, i % BoardGrid::kCols);
    // Only after the whole group is cleared: its indices refer to the layout before anything
    // moves.
    into.collapse();
}

bool BeamRun::advance(long& nodes, long until) {
    while (!over_) {
        if (next_ < kept_.size()) {
            // Checked between positions only, so one expansion can pass the limit: at 99 of 100
            // nodes, a position with 20 poppable groups brings the count to 119.
            if (nodes >= until) return false;
            expand(static_cast<int>(next_++), nodes);
            continue;
        }
        keepNext();
    }
    return true;
}

void BeamRun::narrow() {
    if (over_ || width_ == 1) return;
    width_ = 1;
    // The kept positions stand best first: the best one is taken again from the start.
    kept_.resize(1);
    // These name their parents by index, and the parents past the first are gone. Nodes already
    // counted stay counted.
    candidates_.clear();
    next_ = 0;
}

void BeamRun::expand(int index, long& nodes) {
    const Position& parent = kept_[index];
    BoardGrid child;
    for (int g = 0; g < parent.groups.count; ++g) {
        const int size = parent.groups.size[g];
        if (size < 2) continue;
        pop(parent, g, child);
        ++nodes;
        const GroupMap groups = child.groups();
        const int score = parent.score + classic_scoring::groupPoints(size);
        if (play_line::largestGroup(groups) < 0) {
            finishedLine(parent, parent.groups.first[g], play_line::settle(child, score));
            continue;
        }
        const double value = score + board_estimate::future(child, groups, weights_);
        candidates_.push_back(Candidate{value, board_hash::key(child), index, static_cast<int16_t>(g), score});
    }
}

void BeamRun::finishedLine(const Position& parent, GridCell last, int score) {
    if (score <= best_.score) return;
    best_.score = score;
    best_.moves.clear();
    best_.moves.push_back(last);
    // The walk stops before depth 0, whose entry is no move. With three entries in steps_, depth
    // runs 2, 1, and the last pop makes it three moves.
    int depth = static_cast<int>(steps_.size()) - 1;
    for (int32_t s = parent.step; depth > 0; --depth) {
        const Step& step = steps_[depth][s];
        best_.moves.push_back({step.row, step.col});
        s = step.parent;
    }
    std::reverse(best_.moves.begin(), best_.moves.end());
}

void BeamRun::keepNext() {
    if (candidates_.empty()) {
        over_ = true;
        return;
    }
    // Best first; equal values in a fixed order, so every run keeps the same positions.
    auto better = [](const Candidate& a, const Candidate& b) {
        if (a.value != b.value) return a.value > b.value;
        if (a.key != b.key) return a.key < b.key;
        // No two candidates share both parent and group, so no tie is left for the unstable sorts
        // to settle.
        if (a.parent != b.parent) return a.parent < b.parent;
        return a.group < b.group;
    };
    const size_t want = static_cast<size_t>(width_);
    std::vector<const Candidate*> chosen;
    chosen.reserve(want);
    seen_.clear();
    // Sorting the few best is enough unless many of them are the same board.
    size_t sorted = std::min(candidates_.size(), 4 * want);
    for (size_t from = 0; chosen.size() < want && from < candidates_.size();) {
        // Entries before `from` are already in order and ahead of the rest, so only the tail is
        // rearranged and the pointers in chosen stay good. At width 8 the first 32 are sorted, and
        // the next 32 only if repeated boards leave places free.
        std::nth_element(candidates_.begin() + from, candidates_.begin() + sorted, candidates_.end(), better);
        std::sort(candidates_.begin() + from, candidates_.begin() + sorted, better);
        for (size_t i = from; i < sorted && chosen.size() < want; ++i)
            if (seen_.insert(candidates_[i].key).second) chosen.push_back(&candidates_[i]);
        from = sorted;
        sorted = std::min(candidates_.size(), from + 4 * want);
    }

    std::vector<Position> next(chosen.size());
    std::vector<Step> steps(chosen.size());
    for (size_t i = 0; i < chosen.size(); ++i) {
        const Candidate& c = *chosen[i];
        const Position& parent = kept_[c.parent];
        // Candidates carry no board, so the pop is done again, and kept_ must stay until the
        // parents have been read.
        pop(parent, c.group, next[i].grid);
        next[i].groups = next[i].grid.groups();
        next[i].score = c.score;
        next[i].step = static_cast<int32_t>(i);
        const GridCell cell = parent.groups.first[c.group];
        steps[i] = Step{parent.step, static_cast<int8_t>(cell.row), static_cast<int8_t>(cell.col)};
    }
    steps_.push_back(std::move(steps));
    kept_ = std::move(next);
    candidates_.clear();
    next_ = 0;
    peak_ = std::max(peak_, static_cast<int>(kept_.size()));
}
