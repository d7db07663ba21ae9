/*
 * Turns the solver's arguments or its standard input into a board, and the search's result into
 * one line of JSON. The program calls parse first; when that leaves neither a clock nor rows,
 * readRows fills the same row array from the input text. boardFromRows then checks each cell, so
 * the two readers pass row text on without looking at its digits. The readers and checkers report
 * through the returned string, where empty means success, and may have filled part of their output
 * before an error.
 */
#include "tools/solver/SolverCli.h"

#include <json/json.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "engine/cli/CommandLine.h"

namespace solver_cli {

// The figures here are typed into the text, so a change to the default budget or the board's size
// has to be made here as well.
const char* usage() {
    return "usage: gumdroprush-solver [--nodes N] [--ms T] (ROW0 ... ROW9 | --clock EPOCH)\n"
           "       gumdroprush-solver --help | --version\n"
           "  The best play found for a classic board, by the classic rules without items, as one\n"
           "  JSON line: {\"score\":S,\"moves\":[[row,col],...],\"nodes\":N,\"ms\":T,\"board\":[...]}.\n"
           "  ROW0 ... ROW9   the board, bottom row first, one digit a cell (0 empty, 1..5 a colour),\n"
           "                  as the runner's dump writes board.grid; without them and without\n"
           "                  --clock, read from standard input (ten words or that JSON array)\n"
           "  --clock EPOCH   the board a new game's first level is dealt when its screen opens at\n"
           "                  that second of the wall clock\n"
           "  --nodes N       the search's budget in positions looked at (default 400000); the same\n"
           "                  board and budget always give the same line\n"
           "  --ms T          wrap up after T milliseconds even when budget is left (the line then\n"
           "                  depends on the machine's speed)\n";
}

namespace {
// Writes out only on success. errno is cleared first because strtoll sets it on overflow but never
// resets it, so a stale value would refuse a good number. The end check refuses trailing text:
// "12x" stops at the x.
bool wholeNumber(const char* text, long long lowest, long long highest, long long& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < lowest || value > highest) return false;
    out = value;
    return true;
}
}  // namespace

std::string parse(int argc, const char* const* argv, SolverOptions& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long long number = 0;
        const bool takesValue = arg == "--clock" || arg == "--nodes" || arg == "--ms";
        // The next argument is taken as the value whatever it looks like, so "--nodes --ms" fails
        // as a bad number for --nodes.
        if (takesValue && !value) return cli::needsValue(arg);
        if (arg == "--clock") {
            // The game's clock reads no later than the end of the year 9999.
            if (!wholeNumber(value, 0, 253402300799LL, number)) return "--clock needs seconds since 1970, 0 to 253402300799";
            // Second 0 is a valid clock, so a flag records that one was given.
            out.fromClock = true;
            out.clock = number;
            // Steps over the value, which would otherwise be read as a row.
            ++i;
        } else if (arg == "--nodes") {
            if (!wholeNumber(value, 1, 1000000000000LL, number)) return "--nodes needs a whole number from 1";
            out.nodes = static_cast<long>(number);
            ++i;
        } else if (arg == "--ms") {
            if (!wholeNumber(value, 1, 86400000LL, number)) return "--ms needs milliseconds, 1 to 86400000";
            out.ms = static_cast<long>(number);
            // A lone "-" or an empty argument counts as a row here, and its length gets it refused
            // in boardFromRows.
            ++i;
        } else if (!arg.empty() && arg[0] == '-' && arg.size() > 1) {
            return cli::unknownOption(arg);
        } else {
            // Checked before the write, which would otherwise run past the end of the array.
            if (out.rowCount == BoardGrid::kRows) return "more than ten rows given";
            out.rows[out.rowCount++] = arg;
        }
    }
    // Tested after the loop so that the order of the arguments does not matter. No rows at all
    // passes, as the caller then turns to standard input.
    if (out.fromClock && out.rowCount > 0) return "give either the rows or --clock, not both";
    if (out.rowCount > 0 && out.rowCount < BoardGrid::kRows)
        return "a board is ten rows; " + std::to_string(out.rowCount) + " given";
    return {};
}

std::string readRows(const std::string& text, std::string rows[BoardGrid::kRows]) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    // A row of digits cannot begin with a bracket, so the first visible character settles the
    // form. Blank text falls through to the words and is reported as 0 rows.
    if (start != std::string::npos && text[start] == '[') {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value value;
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
            return "standard input starts like JSON but is not: " + errors;
        if (!value.isArray() || value.size() != BoardGrid::kRows) return "the JSON board must be an array of ten strings";
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            if (!value[i].isString()) return "row " + std::to_string(i) + " of the JSON board is not a string";
            rows[i] = value[i].asString();
        }
        return {};
    }
    std::istringstream words(text);
    int n = 0;
    std::string word;
    while (words >> word) {
        if (n == BoardGrid::kRows) return "more than ten rows on standard input";
        rows[n++] = word;
    }
    if (n < BoardGrid::kRows) return "a board is ten rows; " + std::to_string(n) + " on standard input";
    return {};
}

std::string boardFromRows(const std::string rows[BoardGrid::kRows], BoardGrid& out) {
    out = BoardGrid();
    for (int r = 0; r < BoardGrid::kRows; ++r) {
        const std::string& row = rows[r];
        // The length is settled before the cells are read, which keeps row[c] inside the string.
        if (static_cast<int>(row.size()) != BoardGrid::kCols)
            return "row " + std::to_string(r) + " has " + std::to_string(row.size()) + " cells, not ten";
        for (int c = 0; c < BoardGrid::kCols; ++c) {
            const char cell = row[c];
            if (cell < '0' || cell > '5')
                return "row " + std::to_string(r) + ", column " + std::to_string(c) + ": '" + std::string(1, cell) +
                       "' is not 0 (empty) or a colour 1..5";
            // The last argument gives each cell its own number: with ten columns, row 2, column 3
            // gets 23. Empty cells are placed too.
            out.place(r, c, colourFromCode(cell - '0'), r * BoardGrid::kCols + c);
        }
    }
    return {};
}

std::string resultLine(const BoardGrid& board, const PlayLine& line, long nodes, long ms) {
    // Written by hand to keep the fields in the order people read them.
    std::string out = "{\"score\":" + std::to_string(line.score) + ",\"moves\":[";
    // Moves at 0,3 and 2,5 give [[0,3],[2,5]]; no moves leave an empty array.
    for (size_t i = 0; i < line.moves.size(); ++i) {
        if (i) out += ",";
        out += "[" + std::to_string(line.moves[i].row) + "," + std::to_string(line.moves[i].col) + "]";
    }
    out += "],\"nodes\":" + std::to_string(nodes) + ",\"ms\":" + std::to_string(ms) + ",\"board\":[";
    for (int r = 0; r < BoardGrid::kRows; ++r) {
        out += r ? ",\"" : "\"";
        // The reverse of the reading in boardFromRows: code 4 becomes '4', so the printed array
        // can be fed back through readRows.
        for (int c = 0; c < BoardGrid::kCols; ++c) out += static_cast<char>('0' + colourCode(board.colour(r, c)));
        out += "\"";
    }
    return out + "]}";
}

}  // namespace solver_cli
