/*
 * Restarts through the same startStepGame() as the runner's start hook.
 */
#include "game/modes/Pauselayerstep.h"

#include "game/menus/ModeScreens.h"

void Pauselayerstep::restartGame() { startStepGame(); }
