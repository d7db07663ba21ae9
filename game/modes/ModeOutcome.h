#pragma once
// The end of a step or a time game, settled the moment it is known (ResultRequest): the
// units of item currency it pays and the mode's best score are stored then, before the
// last points have finished flying, so a game killed before its result screen loses
// nothing. The result screen only shows what was settled.
#include "game/progress/ViveRazeManager.h"

// Pays min(score / 1000, 10) units and keeps the score as the mode's best when it beats it,
// once per game: a later call returns the first outcome, so nothing is paid twice.
ViveRazeManager::ModeResult settleModeGame(int finalScore);
