#pragma once
// The board a new classic game's first level is dealt when its screen opens at this second
// of the wall clock. The screen seeds the game's generator with the clock's seconds, its
// mascots draw their colours, and then the board deals its hundred pieces; this runs the
// same code in the same order. Later levels are dealt when the level before ends, from
// wherever the generator has got to by then, so only the first level follows the clock.
// It reseeds the game's generator.
#include <cstdint>

#include "game/board/BoardGrid.h"

BoardGrid firstClassicDeal(int64_t clockSeconds);
