// The bot's command line: a soak must run exactly what was typed or refuse it, since a
// misread seed or count would report on a different game than the one asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/bot/BotOptions.h"

namespace {

// Checks what parseBotOptions makes of a typed line, without starting a game. Tests hand their
// words to parse, which builds an argument array and returns the parser's message beside the
// options it filled in. An empty message means the line was accepted, so the tests look at that
// before they trust an option. Two tables cover accepted and refused lines, and the last test
// checks how seeds map to clock times.
struct Parsed {
    std::string problem;
    BotOptions options;
};

// The list is taken by value, so putting the program name in front leaves the caller's table row
// unchanged. That name fills argv[0], where a real command line has it.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "gumdroprush-bot");
    std::vector<const char*> argv;
    // These pointers reach into the strings of args, so they are collected only after the insert,
    // which may move the strings. Nothing may change args from here until the parser returns.
    for (const std::string& a : args) argv.push_back(a.c_str());
    Parsed out;
    out.problem = parseBotOptions(static_cast<int>(argv.size()), argv.data(), out.options);
    return out;
}

TEST(BotOptions, AcceptedCommandLines) {
    struct Case {
        std::vector<std::string> args;
        int levels;
        double minutes;
        unsigned long seed;
        const char* lang;
        BotPolicyKind policy;
        // Rows may leave out this field and those after it, which then expect the defaults. Values
        // fill in order, so a row that sets items must also spell out think, as the 0 before true
        // does.
        long think = 0;
        bool items = false;
        long solverNodes = BotOptions::kDefaultSolverNodes;
    };
    // With no goal typed the run expects 10 levels, while a typed --minutes brings levels down to
    // 0, so that only one goal is in force. Seed 4000000000 lies above the signed 32-bit maximum
    // of 2147483647.
    const Case cases[] = {
        {{}, 10, 0, 1, "en", BotPolicyKind::Largest},
        {{"--think", "30", "--levels", "2"}, 2, 0, 1, "en", BotPolicyKind::Largest, 30},
        {{"--items", "--seed", "3"}, 10, 0, 3, "en", BotPolicyKind::Largest, 0, true},
        {{"--levels", "5", "--seed", "1"}, 5, 0, 1, "en", BotPolicyKind::Largest},
        {{"--minutes", "2.5", "--seed", "0"}, 0, 2.5, 0, "en", BotPolicyKind::Largest},
        {{"--lang", "zh", "--policy", "random", "--seed", "4000000000"}, 10, 0, 4000000000UL, "zh",
         BotPolicyKind::Random},
        {{"--policy", "largest", "--levels", "100"}, 100, 0, 1, "en", BotPolicyKind::Largest},
        {{"--policy", "solver", "--solver-nodes", "5000"}, 10, 0, 1, "en", BotPolicyKind::Solver, 0, false, 5000},
        {{"--solver-nodes", "0"}, 10, 0, 1, "en", BotPolicyKind::Largest, 0, false, 0},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        // Stops the whole test at the first refused row, as the options of a refused line prove
        // nothing.
        ASSERT_EQ(p.problem, "") << testing::PrintToString(c.args);
        EXPECT_EQ(p.options.levels, c.levels) << testing::PrintToString(c.args);
        EXPECT_DOUBLE_EQ(p.options.minutes, c.minutes);
        EXPECT_EQ(p.options.seed, c.seed);
        EXPECT_EQ(p.options.lang, c.lang);
        EXPECT_EQ(p.options.policy, c.policy);
        EXPECT_EQ(p.options.thinkFrames, c.think);
        EXPECT_EQ(p.options.items, c.items);
        EXPECT_EQ(p.options.solverNodes, c.solverNodes);
    }
}

TEST(BotOptions, RefusedCommandLinesSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Some rows depend on an option being typed at all: --think 0 is refused in step mode although
    // 0 is also the default. The --items rows put --mode on either side, so the refusal cannot
    // depend on order. The 23-digit seed is too large even for 64 bits.
    const Case cases[] = {
        {{"--levels", "5", "--minutes", "1"}, "not both"},
        {{"--levels", "0"}, "--levels"},
        {{"--levels", "-3"}, "--levels"},
        {{"--levels", "5x"}, "--levels"},
        {{"--levels", ""}, "--levels"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "99999999999999999999999"}, "--seed"},
        {{"--seed", "0x10"}, "--seed"},
        {{"--minutes", "0"}, "--minutes"},
        {{"--minutes", "nan"}, "--minutes"},
        {{"--lang", "fr"}, "zh or en"},
        {{"--policy", "smallest"}, "largest, random or solver"},
        {{"--solver-nodes", "-1"}, "--solver-nodes"},
        {{"--policy", "solver", "--solver-nodes", "0"}, "needs --solver-nodes above 0"},
        {{"--policy", "solver", "--mode", "step"}, "classic mode only"},
        // The step and time bots play neither items nor thinking time: a summary must not
        // claim they were on.
        {{"--mode", "step", "--items"}, "--items plays the classic mode only"},
        {{"--items", "--mode", "time"}, "--items plays the classic mode only"},
        {{"--mode", "time", "--think", "30"}, "--think plays the classic mode only"},
        {{"--mode", "step", "--think", "0"}, "--think plays the classic mode only"},
        {{"--mode", "step", "--kill-every", "300"}, "--kill-every plays the classic mode only"},
        {{"--seed"}, "needs a value"},
        {{"--level", "5"}, "unknown option"},
        {{"--tamper-score-at-frame", "0"}, "frame number"},
        {{"--think", "-5"}, "--think"},
        {{"--think", "3601"}, "--think"},
        {{"--kill-every", "0"}, "--kill-every"},
        {{"--kill-every", "ten"}, "--kill-every"},
        {{"--relaunches", "5"}, "needs --kill-every"},
        {{"--kill-every", "300", "--relaunches", "5", "--levels", "3"}, "--relaunches alone"},
        {{"--kill-every", "300", "--relaunches", "0"}, "--relaunches"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        // An accepted line leaves the message empty, the search finds nothing and the row fails.
        EXPECT_NE(p.problem.find(c.mentions), std::string::npos)
            << testing::PrintToString(c.args) << " gave \"" << p.problem << "\"";
    }
}

TEST(BotOptions, KillEveryRelaunchesUntilTheLevelsOrTheRelaunchesAreDone) {
    const Parsed levels = parse({"--kill-every", "300"});
    ASSERT_EQ(levels.problem, "");
    EXPECT_EQ(levels.options.killEvery, 300);
    EXPECT_EQ(levels.options.levels, 10);
    EXPECT_EQ(levels.options.relaunches, 0);
    const Parsed relaunches = parse({"--kill-every", "60", "--relaunches", "1000", "--items"});
    ASSERT_EQ(relaunches.problem, "");
    EXPECT_EQ(relaunches.options.killEvery, 60);
    EXPECT_EQ(relaunches.options.relaunches, 1000);
    // A relaunch count replaces the default goal of 10 levels, just as --minutes does.
    EXPECT_EQ(relaunches.options.levels, 0);
}

TEST(BotOptions, EverySeedStartsOnItsOwnClockSecond) {
    // The deal is seeded from the clock's whole seconds: neighbouring seeds must never share
    // them, nor may a seed's run reach the next seed's start within a day of game time.
    EXPECT_GE(clockEpochForSeed(2) - clockEpochForSeed(1), 86400.0);
    EXPECT_GT(clockEpochForSeed(0), 0.0);
    // Doubles hold every whole number up to 2^53, about 9.007e15. At one day per seed, 4000000000
    // seeds span 3.456e14 seconds, well inside that.
    EXPECT_LT(clockEpochForSeed(4000000000UL), 9.0e15) << "still exact as a double";
}

}  // namespace
