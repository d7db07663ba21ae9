/*
 * Turns a board into JSON by reading the grid and selection without changing them.
 */
#include "game/board/BoardDump.h"

#include <string>

#include "game/board/PlayState.h"

Json::Value boardDump(const char* className, const PlayState* state, const char* stateName, const BoardGrid& grid,
                      const std::vector<SelectStar>& selection) {
    Json::Value out(Json::objectValue);
    out["class"] = className;
    // Without a state both fields are null and the name is ignored.
    out["state"] = state ? Json::Value(stateName) : Json::Value::null;
    out["stateKind"] = state ? Json::Value(state->kindNumber()) : Json::Value::null;
    Json::Value rows(Json::arrayValue);
    for (int row = 0; row < BoardGrid::kRows; ++row) {
        std::string line;
        // Adding to '0' gives one digit for codes 0 to 9: code 3 prints as "3".
        for (int col = 0; col < BoardGrid::kCols; ++col) line += static_cast<char>('0' + colourCode(grid.colour(row, col)));
        rows.append(line);
    }
    out["grid"] = rows;
    int left = 0;
    // Entries whose star is null are not counted.
    for (const SelectStar& selected : selection)
        if (selected.star) ++left;
    out["selection"] = left;
    return out;
}
