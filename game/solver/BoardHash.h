#pragma once
// A 64-bit key of a board's colours, so a search sees the same position reached by taps in
// another order once. Fixed tables: the same board has the same key in every run and
// process, which keeps the search deterministic.
#include <array>
#include <cstdint>

#include "game/board/BoardGrid.h"

namespace board_hash {

inline const std::array<uint64_t, 100 * (kStarColorCount + 1)>& table() {
    static const auto keys = [] {
        std::array<uint64_t, 100 * (kStarColorCount + 1)> out{};
        uint64_t x = 0x9e3779b97f4a7c15ULL;
        for (uint64_t& k : out) {  // splitmix64
            x += 0x9e3779b97f4a7c15ULL;
            uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            k = z ^ (z >> 31);
        }
        return out;
    }();
    return keys;
}

inline uint64_t key(const BoardGrid& board) {
    const auto& keys = table();
    uint64_t h = 0;
    for (int r = 0; r < BoardGrid::kRows; ++r)
        for (int c = 0; c < BoardGrid::kCols; ++c) {
            const StarColor colour = board.colour(r, c);
            if (isPiece(colour)) h ^= keys[(r * BoardGrid::kCols + c) * (kStarColorCount + 1) + colourCode(colour)];
        }
    return h;
}

}  // namespace board_hash
