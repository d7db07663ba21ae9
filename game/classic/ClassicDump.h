#pragma once
// What the runner's dump and its `cell` command read of the classic screen, when it is the
// screen on show: the board, the HUD's labels by role, the armed item, the best play found,
// and where a cell is.
#include <json/json.h>

#include "engine/core/Geometry.h"

// Null when the classic screen is not on show (another screen's builder answers then).
Json::Value classicBoardSection();
Json::Value classicLabelsSection();
Json::Value classicArmedSection();
// The best play found for the level's board and the player's score on it (docs/headless.md).
Json::Value classicSolverSection();
// False when no classic board is on show.
bool classicCellCentre(int row, int col, eng::Vec2& centre);
