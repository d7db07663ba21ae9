/*
 * Chooses the next group to tap from the board's colours: a random draw, the solver plan's next
 * tap, or the largest group.
 */
#include "tools/bot/GroupPolicy.h"

#include "game/solver/PlayLine.h"

GroupPolicy::GroupPolicy(BotPolicyKind kind, unsigned long seed, long solverNodes)
    : kind_(kind), random_(seed), plan_(solverNodes) {}

std::vector<GroupChoice> GroupPolicy::groups(const BoardGrid& grid) {
    // The groups come numbered by their lowest cell, which is where the flood fill from that
    // cell starts popping.
    const GroupMap map = grid.groups();
    std::vector<GroupChoice> out;
    for (int g = 0; g < map.count; ++g)
        if (map.size[g] >= 2) out.push_back({map.first[g], map.size[g]});
    return out;
}

bool GroupPolicy::pick(const BoardGrid& grid, GroupChoice& out) {
    if (kind_ == BotPolicyKind::Random) {
        const std::vector<GroupChoice> all = groups(grid);
        if (all.empty()) return false;
        out = all[static_cast<size_t>(random_() % all.size())];
        return true;
    }
    GridCell tap;
    if (kind_ == BotPolicyKind::Solver && plan_.nextTap(grid, tap)) {
        // The group's size is measured on the real board, since the plan only names a cell. Below
        // two nothing would pop, so the choice falls through to the largest group.
        out = {tap, grid.floodFill(tap.row, tap.col).size()};
        if (out.size >= 2) return true;
    }
    const GroupMap map = grid.groups();
    const int g = play_line::largestGroup(map);
    // A negative index means no group can be popped.
    if (g < 0) return false;
    out = {map.first[g], map.size[g]};
    return true;
}
