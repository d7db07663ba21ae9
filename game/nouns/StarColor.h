#pragma once
// A piece's colour. The numbers are the codes the board snapshot stores under "row_col" and
// the runner's dump prints as digits, so they never change; everywhere else a colour is this
// type, and a number becomes a colour only through colourFromCode.
#include <cstdint>

enum class StarColor : uint8_t { Empty = 0, Red = 1, Yellow = 2, Green = 3, Blue = 4, Purple = 5 };

inline constexpr int kStarColorCount = 5;

// The stored code of a colour: the snapshot's value, the dump's digit.
constexpr int colourCode(StarColor colour) { return static_cast<int>(colour); }
constexpr bool isPiece(StarColor colour) { return colour >= StarColor::Red && colour <= StarColor::Purple; }
// A stored code read back; a code that is no colour (a damaged entry) is an empty cell.
constexpr StarColor colourFromCode(int code) {
    return code >= 1 && code <= kStarColorCount ? static_cast<StarColor>(code) : StarColor::Empty;
}
