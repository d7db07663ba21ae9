/*
 * Maps a roll or a prize number to a row of one fixed table and credits that row to the player.
 * Lookups return references into the table, and both granting and the card face go through
 * prizeByNumber, so they agree on the prize even for a bad number.
 */
#include "game/menus/PrizeTable.h"

#include <cstring>

#include "game/analytics/lmAnalysis.h"
#include "game/progress/SaneNumbers.h"
#include "game/progress/ViveRazeManager.h"

namespace {
// Highest rolls first: the rare prizes sit at the top of the range.
const Prize kPrizes[8] = {
    {1, 995, 99, nullptr}, {2, 980, 50, nullptr},        {3, 940, 20, nullptr},     {4, 900, 10, nullptr},
    {5, 750, 5, nullptr},  {6, 500, 0, "refresh"}, {7, 250, 0, "bomb"}, {8, 0, 0, "paint"},
};
}  // namespace

const Prize& prizeForRoll(long roll) {
    long r = roll % 1000;
    // The remainder keeps the sign of the roll: -60 becomes 940, which wins prize 3.
    if (r < 0) r += 1000;
    // The first match wins, so the rows must stay in descending order of lowestRoll.
    for (const Prize& prize : kPrizes)
        if (r >= prize.lowestRoll) return prize;
    return kPrizes[7];
}

const Prize& prizeByNumber(int number) {
    if (number < 1 || number > 8) return kPrizes[7];
    return kPrizes[number - 1];
}

// freeItem is compared only when currency is 0, and those rows all name an item, so strcmp gets no
// null.
void grantPrize(int number) {
    const Prize& prize = prizeByNumber(number);
    coins_gain_push(CoinSource::DrawPrize, prize.number);
    ViveRazeManager* progress = getViveRazeManager();
    if (prize.currency > 0) {
        progress->setNumBombs(sane::add(progress->getNumBombs(), prize.currency));
    } else if (std::strcmp(prize.freeItem, "refresh") == 0) {
        progress->setNumRefreshLeft(sane::add(progress->getNumRefreshLeft(), 1));
    } else if (std::strcmp(prize.freeItem, "bomb") == 0) {
        progress->setNumBombLeft(sane::add(progress->getNumBombLeft(), 1));
    } else {
        progress->setNumPaintLeft(sane::add(progress->getNumPaintLeft(), 1));
    }
}

std::string cardFaceFor(int number) { return "open" + std::to_string(prizeByNumber(number).number); }
