#pragma once
// Boards for the solver's tests: from short rows (bottom row first, padded with empty cells to
// the full board), dealt at random as the game deals, and the best score of a small board by
// trying every line.
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/board/BoardGrid.h"
#include "game/solver/PlayLine.h"

namespace solver_boards {

// Rows bottom first; each shorter row is padded with empty cells on the right, missing rows
// are empty.
inline BoardGrid fromRows(const std::vector<std::string>& bottomFirst) {
    BoardGrid grid;
    for (size_t r = 0; r < bottomFirst.size(); ++r)
        for (size_t c = 0; c < bottomFirst[r].size(); ++c)
            grid.place(static_cast<int>(r), static_cast<int>(c), colourFromCode(bottomFirst[r][c] - '0'), static_cast<int>(r * 10 + c));
    return grid;
}

// A full board of colours from the game's generator.
inline BoardGrid randomDeal(long seed) {
    srand48(seed);
    BoardGrid grid;
    for (int r = 0; r < BoardGrid::kRows; ++r)
        for (int c = 0; c < BoardGrid::kCols; ++c) grid.place(r, c, BoardGrid::colourFromRandom(lrand48()), r * 10 + c);
    return grid;
}

inline std::string text(const BoardGrid& grid) {
    std::string out;
    for (int r = 0; r < BoardGrid::kRows; ++r)
        for (int c = 0; c < BoardGrid::kCols; ++c) out += static_cast<char>('0' + colourCode(grid.colour(r, c)));
    return out;
}

// Every line from this board tried, each board reached once: groups found with the board's
// own flood fill, one tap per group.
inline int exhaustiveBest(const BoardGrid& grid, std::unordered_map<std::string, int>& known) {
    const std::string key = text(grid);
    if (auto it = known.find(key); it != known.end()) return it->second;
    bool taken[10][10] = {};
    int best = -1;
    for (int r = 0; r < BoardGrid::kRows; ++r)
        for (int c = 0; c < BoardGrid::kCols; ++c) {
            if (taken[r][c] || !grid.has(r, c)) continue;
            const CellList group = grid.floodFill(r, c);
            for (const GridCell& cell : group) taken[cell.row][cell.col] = true;
            if (group.size() < 2) continue;
            BoardGrid next = grid;
            const int points = play_line::tap(next, {r, c});
            const int total = points + exhaustiveBest(next, known);
            best = total > best ? total : best;
        }
    if (best < 0) best = play_line::settle(grid, 0);
    known[key] = best;
    return best;
}

inline int exhaustiveBest(const BoardGrid& grid) {
    std::unordered_map<std::string, int> known;
    return exhaustiveBest(grid, known);
}

}  // namespace solver_boards
