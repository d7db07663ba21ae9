#pragma once
// What the state dump shows of any board: its class, its state by name and number, the grid
// (row 0 first, one digit a cell) and how many selected pieces are still to pop. A mode adds
// its own fields to the object.
#include <json/json.h>

#include <vector>

#include "game/board/BoardGrid.h"
#include "game/board/SelectStar.h"

class PlayState;

Json::Value boardDump(const char* className, const PlayState* state, const char* stateName, const BoardGrid& grid,
                      const std::vector<SelectStar>& selection);
