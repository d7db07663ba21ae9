#pragma once
// The lucky draw's eight prizes: which one a roll of 0..999 wins and what it gives.
#include <string>

struct Prize {
    int number;     // 1 (rarest) .. 8
    int lowestRoll;  // the prize covers lowestRoll .. the next prize's lowestRoll - 1
    int currency;   // item currency granted, 0 for a free item use
    const char* freeItem;  // "refresh", "bomb", "paint" or null
};

// Rolls outside 0..999 are folded into that range first, so a bad roll still gives a prize
// from the table rather than none.
const Prize& prizeForRoll(long roll);
const Prize& prizeByNumber(int number);
// Adds the prize to the player's stock through the progress manager (stored at once).
void grantPrize(int number);
// The card face showing the prize: "open1" .. "open8".
std::string cardFaceFor(int number);
