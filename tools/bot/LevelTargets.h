#pragma once
// The target score of a level, worked out here on its own so the bot can tell a wrongly
// decided level end from the game's own tables: 1000, 2500, then the previous target
// plus 20 * level + 1940.
#include <climits>

inline int levelTarget(int level) {
    if (level <= 1) return 1000;
    long target = 2500;
    for (int l = 3; l <= level && target <= INT_MAX; ++l) target += 20L * l + 1940;
    return target > INT_MAX ? INT_MAX : static_cast<int>(target);
}
