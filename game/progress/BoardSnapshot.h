#pragma once
// The classic board snapshot as the store keeps it: one integer entry per cell under "row_col"
// (row 3, column 7 is "3_7").
#include <string>
#include <vector>

// The store key of a cell (row and column 0..9); the text lives as long as the process.
const char* snapshotKey(int row, int col);

// Writes a board given as ten lines of ten colour digits, top row (row 9) first, as a player
// reads it, and marks it as the level in progress ("continue" true). Does not flush.
void storeBoardSnapshot(const std::vector<std::string>& topRowFirst);
