// gumdroprush-solver as a user runs it: its own process, the board from the command line or
// standard input, one JSON line out, and a clear message with exit status 2 for anything it
// cannot take.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/classic/FirstDeal.h"
#include "game/progress/JsonText.h"
#include "game/solver/PlayLine.h"
#include "tests/solver/SolverBoards.h"

namespace {

// Result of one solver process. The status stays -1 when the shell could not be started or did not
// exit normally, so it can't be mistaken for the solver's 0 or 2.
struct SolverRun {
    int status = -1;
    std::string out;
    Json::Value line;
};

// `input` goes to standard input through the shell; standard error joins the output when
// asked, for the messages.
SolverRun solver(const std::string& args, const std::string& input = "", bool withErrors = false) {
    std::string command;
    // printf with '%s' passes the text on unchanged, newlines and JSON quotes included. The input
    // sits between single quotes in the shell command, so it must not contain one itself.
    if (!input.empty()) command = "printf '%s' '" + input + "' | ";
    command += std::string(GR_BINARY_DIR) + "/bin/gumdroprush-solver " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    // Without input the solver reads an immediate end of file instead of the test program's own
    // standard input, where it could wait for ever. The "0 on standard input" case depends on
    // this.
    if (input.empty()) command += " </dev/null";
    SolverRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    // The output is drained to its end before pclose waits for the process; a child blocked on a
    // full pipe would otherwise never exit.
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    // A shell pipeline ends with the status of its last command, so this is the solver's status
    // even when printf feeds it.
    const int wait = pclose(pipe);
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    run.line = parseJson(run.out).value;
    return run;
}

// Bottom row first, ten cells each, as fromRows reads them.
const std::vector<std::string> kRows = {"1231231231", "1123123123", "2231231312", "3312312123", "1123132312",
                                        "2231231231", "3312312312", "1123123123", "2231231231", "3312312312"};

// The separator goes before every row but the first: "12" and "3" joined by ", " give "12, 3",
// with nothing trailing.
std::string joined(const std::vector<std::string>& rows, const std::string& between) {
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i) out += (i ? between : "") + rows[i];
    return out;
}

// Each move is a [row, column] pair. Their order is kept, since every tap changes the board the
// next one meets.
std::vector<GridCell> movesOf(const Json::Value& line) {
    std::vector<GridCell> moves;
    for (const Json::Value& m : line["moves"]) moves.push_back({m[0].asInt(), m[1].asInt()});
    return moves;
}

TEST(SolverProgram, PrintsALineThatReplaysToItsScoreOnTheBoardGiven) {
    const SolverRun run = solver("--nodes 20000 " + joined(kRows, " "));
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.line.isObject()) << run.out;
    for (const char* field : {"score", "moves", "nodes", "ms", "board"}) EXPECT_TRUE(run.line.isMember(field)) << field;
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line";
    const BoardGrid board = solver_boards::fromRows(kRows);
    int replayed = -1;
    // Replay also refuses a line that stops while a group is left, so this checks that the line is
    // complete as well as legal.
    ASSERT_TRUE(play_line::replay(board, movesOf(run.line), replayed));
    EXPECT_EQ(replayed, run.line["score"].asInt());
    EXPECT_GE(run.line["score"].asInt(), play_line::largestGroupPlay(board).score);
    // The search may pass its budget while it wraps up the line; 5000 nodes is the room allowed
    // for that.
    EXPECT_LE(run.line["nodes"].asInt64(), 20000 + 5000);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(run.line["board"][r].asString(), kRows[r]) << "row 0 is the first";
}

TEST(SolverProgram, TakesTheBoardOnStandardInputAsWordsOrAsTheDumpsJsonArray) {
    const SolverRun args = solver("--nodes 5000 " + joined(kRows, " "));
    const SolverRun words = solver("--nodes 5000", joined(kRows, "\n") + "\n");
    // Builds ["1231231231", "1123123123", ...]: the separator closes one string and opens the
    // next, and the outer pieces supply the first and last quotes.
    const SolverRun json = solver("--nodes 5000", "[\"" + joined(kRows, "\", \"") + "\"]");
    ASSERT_EQ(args.status, 0);
    ASSERT_EQ(words.status, 0) << words.out;
    ASSERT_EQ(json.status, 0) << json.out;
    for (const SolverRun* run : {&words, &json}) {
        EXPECT_EQ(run->line["moves"], args.line["moves"]);
        EXPECT_EQ(run->line["score"], args.line["score"]);
        // Equal node counts show that the same search ran, not just that two searches reached the
        // same score.
        EXPECT_EQ(run->line["nodes"], args.line["nodes"]);
    }
}

TEST(SolverProgram, TheSameBoardAndBudgetGiveTheSameLineInEveryRun) {
    const SolverRun first = solver("--nodes 30000 " + joined(kRows, " "));
    const SolverRun second = solver("--nodes 30000 " + joined(kRows, " "));
    ASSERT_EQ(first.status, 0);
    Json::Value a = first.line, b = second.line;
    // Elapsed time differs from run to run, so it is dropped from both copies before the whole
    // objects are compared.
    a.removeMember("ms");
    b.removeMember("ms");
    EXPECT_EQ(a, b);
}

TEST(SolverProgram, DealsFromTheClockWithTheGamesOwnDeal) {
    const SolverRun run = solver("--nodes 3000 --clock 1798027200");
    ASSERT_EQ(run.status, 0) << run.out;
    const BoardGrid deal = firstClassicDeal(1798027200);
    for (int r = 0; r < 10; ++r) {
        std::string row;
        // Rebuilds each row as the digits the solver prints, from column 0 rightwards.
        for (int c = 0; c < 10; ++c) row += static_cast<char>('0' + colourCode(deal.colour(r, c)));
        EXPECT_EQ(run.line["board"][r].asString(), row);
    }
    EXPECT_NE(solver("--nodes 3000 --clock 1798027201").line["board"], run.line["board"]) << "another second";
}

TEST(SolverProgram, ATimeBoundStillGivesAWholeLine) {
    // A budget it cannot use up in a millisecond: the clock ends the search.
    const SolverRun run = solver("--ms 1 --nodes 100000000 " + joined(kRows, " "));
    ASSERT_EQ(run.status, 0);
    // Where the clock stops the search varies, so only the line's own consistency is checked, not
    // a particular score.
    int replayed = -1;
    ASSERT_TRUE(play_line::replay(solver_boards::fromRows(kRows), movesOf(run.line), replayed));
    EXPECT_EQ(replayed, run.line["score"].asInt());
}

TEST(SolverProgram, RefusesWhatIsNotABoardWithStatusTwoAndSaysWhy) {
    std::vector<std::string> shortRow = kRows;
    // Nine cells instead of ten. Rows and columns in the messages count from 0, so this is "row 4"
    // and the cell below is "row 3, column 7".
    shortRow[4] = "123123123";
    std::vector<std::string> badCell = kRows;
    badCell[3][7] = '6';
    struct Case {
        std::string args;
        std::string input;
        // A fragment to be found anywhere in the output, not the whole message.
        const char* says;
    } cases[] = {
        {joined(std::vector<std::string>(kRows.begin(), kRows.begin() + 9), " "), "", "ten rows; 9 given"},
        {joined(shortRow, " "), "", "row 4 has 9 cells"},
        {joined(badCell, " "), "", "row 3, column 7: '6'"},
        {joined(kRows, " ") + " 1231231231", "", "more than ten rows"},
        {"", joined(std::vector<std::string>(kRows.begin(), kRows.begin() + 3), " "), "3 on standard input"},
        {"", "", "0 on standard input"},
        {"", "[\"123\", 4]", "array of ten strings"},
        {"", "[1, 2", "not"},
        {"--clock 5 " + joined(kRows, " "), "", "not both"},
        {"--clock soon", "", "--clock needs"},
        {"--nodes 0 " + joined(kRows, " "), "", "--nodes needs"},
        {"--ms -4 " + joined(kRows, " "), "", "--ms needs"},
        {"--fast", "", "unknown option --fast"},
    };
    for (const Case& c : cases) {
        // Standard error is merged in here because the messages are looked for in the captured
        // output.
        const SolverRun run = solver(c.args, c.input, true);
        EXPECT_EQ(run.status, 2) << c.args << " | " << c.input;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("usage:"), std::string::npos);
    }
}

}  // namespace
