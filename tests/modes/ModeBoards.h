#pragma once
// Boards the step and time tests paint, ten strings, top row first (letters as in
// GridPictures.h): four-colour stripes with no group at all, and groups painted on them.
#include <string>
#include <vector>

namespace mode_boards {

inline std::vector<std::string> stripes() {
    std::vector<std::string> p;
    for (int i = 0; i < 10; ++i) p.push_back(i % 2 ? "GBRYGBRYGB" : "RYGBRYGBRY");
    return p;
}

// A pair of greens at the bottom left.
inline std::vector<std::string> pairAtBottomLeft() {
    std::vector<std::string> p = stripes();
    p[9][1] = 'G';
    return p;
}

// The first `count` cells of the bottom row purple: the only purples on the board.
inline std::vector<std::string> purplesAtTheBottom(int count) {
    std::vector<std::string> p = stripes();
    for (int col = 0; col < count; ++col) p[9][static_cast<size_t>(col)] = 'P';
    return p;
}

}  // namespace mode_boards
