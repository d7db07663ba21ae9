/*
 * Repeats the random draws of a new game's opening to get its first board.
 */
#include "game/classic/FirstDeal.h"

#include <cstdlib>

#include "game/board/BoardPlay.h"
#include "game/screens/MascotTrio.h"

BoardGrid firstClassicDeal(int64_t clockSeconds) {
    srand48(static_cast<long>(clockSeconds));
    int mascotColours[3];
    // The colours are thrown away; drawing them moves the generator on to where the deal begins.
    MascotTrio::drawColours(mascotColours);
    return BoardPlay::drawDeal();
}
