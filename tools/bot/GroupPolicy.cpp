/*
 * Flood-fills the grid into its poppable groups, then picks one by a seeded draw or by size.
 */
#include "tools/bot/GroupPolicy.h"

GroupPolicy::GroupPolicy(BotPolicyKind kind, unsigned long seed) : kind_(kind), random_(seed) {}

std::vector<GroupChoice> GroupPolicy::groups(const BoardGrid& grid) {
    std::vector<GroupChoice> out;
    bool taken[BoardGrid::kRows][BoardGrid::kCols] = {};
    for (int r = 0; r < BoardGrid::kRows; ++r) {
        for (int c = 0; c < BoardGrid::kCols; ++c) {
            if (taken[r][c] || !grid.has(r, c)) continue;
            const CellList group = grid.floodFill(r, c);
            // Without these marks a group of five would be listed five times, once from each cell.
            for (const GridCell& cell : group) taken[cell.row][cell.col] = true;
            if (group.size() >= 2) out.push_back({group[0], group.size()});
        }
    }
    return out;
}

bool GroupPolicy::pick(const BoardGrid& grid, GroupChoice& out) {
    const std::vector<GroupChoice> all = groups(grid);
    // On an empty list the modulo below would divide by zero and front() would be undefined.
    if (all.empty()) return false;
    if (kind_ == BotPolicyKind::Random) {
        out = all[static_cast<size_t>(random_() % all.size())];
        return true;
    }
    out = all.front();
    // Only a strictly larger group replaces the choice: sizes 3, 5, 5 give the first 5.
    for (const GroupChoice& g : all)
        if (g.size > out.size) out = g;
    return true;
}
