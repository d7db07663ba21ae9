#pragma once
// The words a screen reader is given, in the game's language, from "<language>/Spoken.plist"
// (art/spoken.json): the candies as their pictures show them, board cells, buttons, and the
// lines the game announces. Nothing here is drawn.
//
// Cells are spoken the way a listener walks a grid: row 1 is the top row, column 1 the left
// column (the board itself counts row 0 at the bottom, as the runner's `cell R C` does).
#include <initializer_list>
#include <string>

#include "game/nouns/StarColor.h"
#include "game/screens/TipsTable.h"

class Spoken {
public:
    // The game's words in the player's language, loaded once for the game session.
    static const Spoken& words();

    // A line of the table with {1}, {2}, … filled in.
    std::string line(const std::string& key, std::initializer_list<std::string> values = {}) const;
    static std::string fill(std::string text, std::initializer_list<std::string> values);
    // "blue ball" for a piece's colour; "" for Empty.
    std::string candy(StarColor colour) const;
    // "4 blue balls", "1 red heart"; Empty: a group of mixed colours ("7 candies").
    std::string candies(StarColor colour, int count) const;
    // "blue ball, row 3, column 5" or "empty"; row 0 is the board's bottom row.
    std::string cell(int row, int col, StarColor colour) const;
    static int spokenRow(int row);
    static int spokenColumn(int col) { return col + 1; }
    // A button as `press` names it, on the layer of that class: its own words on that layer
    // when the table has them, else the words it has everywhere, else the name as it is.
    std::string button(const std::string& owner, const std::string& name) const;
    bool has(const std::string& key) const { return table_.has(key); }

private:
    TipsTable table_;
};
