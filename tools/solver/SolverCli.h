#pragma once
// The solver program's command line and its board text. A board is ten row strings, row 0
// (the bottom row) first, one digit a cell: 0 empty, 1..5 a colour, as the runner's dump
// writes `board.grid`; on standard input also as that JSON array.
#include <cstdint>
#include <string>

#include "game/board/BoardGrid.h"
#include "game/solver/BestPlaySearch.h"

struct SolverOptions {
    bool fromClock = false;
    int64_t clock = 0;  // with fromClock: the second the first level's screen opened
    long nodes = BestPlaySearch::kDefaultNodes;
    long ms = 0;        // > 0: wrap up once this much time has gone
    std::string rows[BoardGrid::kRows];
    int rowCount = 0;   // rows given as arguments
};

namespace solver_cli {

const char* usage();
// Empty on success, else what is wrong.
std::string parse(int argc, const char* const* argv, SolverOptions& out);
// Ten rows from text: white-space separated words, or a JSON array of ten strings. Empty on
// success, else what is wrong.
std::string readRows(const std::string& text, std::string rows[BoardGrid::kRows]);
// The board of ten row strings; empty on success, else what is wrong (which row, which cell).
std::string boardFromRows(const std::string rows[BoardGrid::kRows], BoardGrid& out);
// The one line the program prints.
std::string resultLine(const BoardGrid& board, const PlayLine& line, long nodes, long ms);

}  // namespace solver_cli
