#pragma once
// The classic board's points as plain functions, so the board, the progress manager's
// tables and the search for the best play of a board all count alike, on any thread.
#include <climits>

#include "game/progress/SaneNumbers.h"

namespace classic_scoring {

// The i-th piece of a popped group (from 0) earns 10 * i + 5, so a group of n earns 5 * n^2.
constexpr int popPoints(int i) { return 10 * i + 5; }
constexpr int groupPoints(int n) { return n > 0 ? 5 * n * n : 0; }

// Pieces left when no move is: 2000 - 20 * n^2 under 10, nothing from 10 on.
constexpr int leftoverBonus(int left) { return left >= 0 && left <= 9 ? 2000 - 20 * left * left : 0; }

// What a level asks in all: 1000, 2500, then the previous target + 20 * level + 1940 (in
// closed form; held at INT_MAX from level 14558 on). Levels below the first count as it.
constexpr int levelTarget(int level) {
    if (level <= 1) return 1000;
    if (level == 2) return 2500;
    const long long n = sane::level(level);
    const long long target = 10 * n * n + 1950 * n - 1440;
    return target > INT_MAX ? INT_MAX : static_cast<int>(target);
}

}  // namespace classic_scoring
