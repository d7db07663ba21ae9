#pragma once
// The store can hold any number (a damaged file, an edit by hand, a save from a game run
// far longer than anyone plays), but the rules and the screens must only ever compute with
// numbers that fit: stored numbers are clamped into these ranges when they are read, and
// the additions that grow them (a pop, a bonus, a reward, a prize, the next level) stop at
// the top instead of wrapping. Every bound lies far beyond anything reached in play, so a
// real player's values pass through unchanged.
#include <climits>

namespace sane {

// The level target grows with the square of the level and stops fitting in a score long
// before this; a level takes minutes, so a million levels is centuries of play.
constexpr int kMaxLevel = 1000000;

constexpr int clamp(int value, int lowest, int highest) {
    return value < lowest ? lowest : (value > highest ? highest : value);
}

// Scores, the item currency and the item counters: never below 0, at most INT_MAX.
constexpr int count(int value) { return clamp(value, 0, INT_MAX); }

constexpr int level(int value) { return clamp(value, 1, kMaxLevel); }

// a + b, held at the int range instead of wrapping.
constexpr int add(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int>(sum));
}

}  // namespace sane
