#pragma once
// Boards drawn as text for the tests: ten strings, top row first, one letter per cell
// (R red, Y yellow, G green, B blue, P purple, '.' empty). Shorter pictures fill the
// bottom rows; a piece's id is its starting cell, row * 10 + col.
#include <string>
#include <vector>

#include "game/board/BoardGrid.h"

inline StarColor colourOfLetter(char ch) {
    switch (ch) {
        case 'R': return StarColor::Red;
        case 'Y': return StarColor::Yellow;
        case 'G': return StarColor::Green;
        case 'B': return StarColor::Blue;
        case 'P': return StarColor::Purple;
        default: return StarColor::Empty;
    }
}

inline char letterOfColour(StarColor colour) {
    static const char kLetters[] = ".RYGBP";
    const int code = colourCode(colour);
    return code >= 0 && code <= kStarColorCount ? kLetters[code] : '?';
}

inline BoardGrid gridFromPicture(const std::vector<std::string>& topFirst) {
    BoardGrid grid;
    const int rows = static_cast<int>(topFirst.size());
    for (int i = 0; i < rows; ++i) {
        const int row = rows - 1 - i;
        const std::string& line = topFirst[static_cast<size_t>(i)];
        for (int col = 0; col < static_cast<int>(line.size()) && col < 10; ++col) {
            const StarColor k = colourOfLetter(line[static_cast<size_t>(col)]);
            if (isPiece(k)) grid.place(row, col, k, row * 10 + col);
        }
    }
    return grid;
}

inline std::vector<std::string> pictureOf(const BoardGrid& grid, int rows = 10) {
    std::vector<std::string> lines;
    for (int row = rows - 1; row >= 0; --row) {
        std::string line;
        for (int col = 0; col < 10; ++col) line += letterOfColour(grid.colour(row, col));
        lines.push_back(line);
    }
    return lines;
}
