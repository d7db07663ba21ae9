/*
 * Sends the popup's restart to startStepGame, whose result is dropped.
 */
#include "game/modes/Pauselayerstep.h"

#include "game/modes/ModeStart.h"

void Pauselayerstep::restartGame() { startStepGame(); }
