#pragma once
// Which group the bot taps. Groups are found with the board's own flood fill, so the bot
// plays by exactly the rules the board pops by.
#include <cstdint>
#include <random>
#include <vector>

#include "game/board/BoardGrid.h"
#include "tools/bot/BotOptions.h"
#include "tools/bot/SolverPlan.h"

struct GroupChoice {
    GridCell cell;  // where to tap: the first cell of the group in popping order
    int size = 0;
};

class GroupPolicy {
public:
    // `solverNodes`: the budget of the solver's plan (the solver policy's taps, and the best
    // found each level is measured against).
    GroupPolicy(BotPolicyKind kind, unsigned long seed, long solverNodes = BotOptions::kDefaultSolverNodes);

    // Every group of two or more, each once, ordered by its lowest cell (bottom row first,
    // left to right).
    static std::vector<GroupChoice> groups(const BoardGrid& grid);

    // False when nothing can be popped. Largest: the biggest group, the lowest one on a
    // tie. Random: any group, drawn from the bot's own generator, never from the one the
    // game deals with, so the deals stay those of the seed's clock. Solver: the next tap of
    // the best line found for the board.
    bool pick(const BoardGrid& grid, GroupChoice& out);
    SolverPlan& solverPlan() { return plan_; }

private:
    BotPolicyKind kind_;
    std::mt19937_64 random_;
    SolverPlan plan_;
};
