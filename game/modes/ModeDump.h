#pragma once
// What the runner's dump and its `cell` command read of the step and time screens and their
// result screen, when one is on show: the board, the armed item, the result, where a cell is.
#include <json/json.h>

#include "engine/core/Geometry.h"

// Null when no such screen is on show (another screen's builder answers then).
Json::Value modeBoardSection();
Json::Value modeArmedSection();
Json::Value resultSection();
// False when no step or time board is on show.
bool modeCellCentre(int row, int col, eng::Vec2& centre);
