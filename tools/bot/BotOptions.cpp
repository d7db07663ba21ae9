/*
 * Turns the bot's command line into a BotOptions, and holds the usage text, the option names and
 * the rule that maps a seed to a game clock. parseBotOptions works in two passes: a loop reads and
 * range-checks each option on its own, then checks after the loop refuse combinations that
 * contradict each other, so the order of options on the line does not matter. Problems come back
 * as text, and an empty string means success. The limits are linked: a levels value of 0 is what
 * hands the end of a run over to the other limits.
 */
#include "tools/bot/BotOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/cli/CommandLine.h"

namespace {

// Whole decimal numbers only: "5x", "", "-1" and overflow are refused rather than read
// as some other number, so a typo never runs a different soak than the one asked for.
bool parseCount(const char* text, unsigned long max, unsigned long& out) {
    // strtoull itself accepts a sign and wraps "-1" to a huge number, so signs are turned away
    // before it runs.
    if (!text || !*text || *text == '-' || *text == '+') return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // end must have reached the terminator: "5x" stops at the x, and "x" stops at once with a
    // value of 0. The range is checked at full width, before the cast to a type that may be
    // narrower. On refusal out keeps its old value.
    if (errno != 0 || *end != '\0' || value > max) return false;
    out = static_cast<unsigned long>(value);
    return true;
}

bool parseMinutes(const char* text, double& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // !(value > 0) also refuses "nan", which strtod accepts and which value <= 0 would let
    // through; "inf" fails the upper bound of 1440. Fractions pass, so "0.5" is half a minute.
    if (errno != 0 || *end != '\0' || !(value > 0) || value > 24 * 60) return false;
    out = value;
    return true;
}

}  // namespace

// The defaults and limits in this text are typed by hand, so a change to an option's default or
// range must be repeated here.
const char* botUsage() {
    return "usage: gumdroprush-bot [--mode classic|step|time] [--levels N | --minutes M] [--seed S]\n"
           "                       [--lang zh|en] [--policy largest|random|solver] [--think F]\n"
           "                       [--items] [--solver-nodes N] [--kill-every N [--relaunches R]]\n"
           "                       [--data DIR] [--resources DIR]\n"
           "       gumdroprush-bot --help | --version\n"
           "  --mode M      the mode to play from the main menu (default classic)\n"
           "  --levels N    stop after N levels ended, passed or lost (step, time: N games) (default 10)\n"
           "  --minutes M   stop after M minutes of wall time instead\n"
           "  --seed S      names the run: the clock the deals are seeded from, and the random policy\n"
           "  --policy P    largest: tap the largest group; random: a seeded random group; solver: play\n"
           "                the best line the solver finds for each level's board\n"
           "  --think F     (classic) wait up to F frames (drawn from the seed) before each tap (default 0)\n"
           "  --items       (classic) now and then spend a free item use instead of tapping a group\n"
           "  --solver-nodes N  (classic) solve each level's board with this budget (default 400000) and\n"
           "                report the points as a share of the best found; 0 solves nothing (not with\n"
           "                --policy solver)\n"
           "  --kill-every N  (classic) end the game by a quit or a kill after 1 to 2N frames, again and\n"
           "                again, relaunching it on the same data folder (each launch its own process)\n"
           "  --relaunches R  with --kill-every: stop after R relaunches instead\n"
           "  --data DIR    keep the game's data in DIR (default: a fresh private folder)\n"
           "The last line printed is a JSON summary. Exit status: 0 every rule held, 1 a rule broke,\n"
           "2 a usage error, 3 stopped by a signal first.\n";
}

// The names match the words --policy accepts. With no default label a compiler can warn when a new
// policy lacks a case; until it has one, it would be reported as "largest".
const char* policyName(BotPolicyKind policy) {
    switch (policy) {
        case BotPolicyKind::Random: return "random";
        case BotPolicyKind::Solver: return "solver";
        case BotPolicyKind::Largest: break;
    }
    return "largest";
}

const char* modeName(BotMode mode) {
    switch (mode) {
        case BotMode::Step: return "step";
        case BotMode::Time: return "time";
        case BotMode::Classic: break;
    }
    return "classic";
}

double clockEpochForSeed(unsigned long seed) {
    // 2026-12-23 00:00 UTC: a plain date well inside the range every host clock handles.
    constexpr double kBase = 1797984000.0;
    // Each seed starts one day later: seed 3 gives 1797984000 + 259200 = 1798243200. The product
    // is taken in double because a 32-bit unsigned long would overflow from seed 49711 on.
    return kBase + 86400.0 * static_cast<double>(seed);
}

// out is filled as options are read, so after a problem it can hold part of the line and should
// not be used. An option given twice keeps its last value.
std::string parseBotOptions(int argc, const char* const* argv, BotOptions& out) {
    // These flags tell an option that was typed from a default: out.levels may hold a number
    // although nobody asked for --levels.
    bool levelsGiven = false;
    bool minutesGiven = false;
    bool relaunchesGiven = false;
    bool thinkGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--items") {
            out.items = true;
            continue;
        }
        const bool takesValue = arg == "--levels" || arg == "--minutes" || arg == "--seed" || arg == "--lang" ||
                                arg == "--policy" || arg == "--think" || arg == "--data" || arg == "--resources" ||
                                arg == "--mode" || arg == "--kill-every" || arg == "--relaunches" || arg == "--solver-nodes" ||
                                arg == "--tamper-score-at-frame" || arg == "--tamper-label-at-frame";
        // --help and --version are not known here and would be refused as unknown options, so the
        // caller has to answer them first.
        if (!takesValue) return cli::unknownOption(arg);
        if (i + 1 >= argc) return cli::needsValue(arg);
        // The next word is taken whatever it looks like: "--data --items" names a folder called
        // --items and does not switch items on.
        const char* value = argv[++i];
        unsigned long number = 0;
        if (arg == "--mode") {
            if (std::strcmp(value, "classic") == 0) out.mode = BotMode::Classic;
            else if (std::strcmp(value, "step") == 0) out.mode = BotMode::Step;
            else if (std::strcmp(value, "time") == 0) out.mode = BotMode::Time;
            else return "--mode is classic, step or time";
        } else if (arg == "--levels") {
            // 0 is refused because a levels value of 0 means "no level limit" to the bot's end
            // check.
            if (!parseCount(value, 1000000, number) || number == 0) return "--levels takes a whole number from 1";
            out.levels = static_cast<int>(number);
            levelsGiven = true;
        } else if (arg == "--minutes") {
            if (!parseMinutes(value, out.minutes)) return "--minutes takes a number of minutes above 0, at most 1440";
            minutesGiven = true;
        } else if (arg == "--seed") {
            if (!parseCount(value, 4000000000UL, number)) return "--seed takes a whole number from 0 to 4000000000";
            out.seed = number;
        } else if (arg == "--lang") {
            const std::string problem = cli::readLanguage(value, out.lang);
            if (!problem.empty()) return problem;
        } else if (arg == "--policy") {
            if (std::strcmp(value, "largest") == 0) out.policy = BotPolicyKind::Largest;
            else if (std::strcmp(value, "random") == 0) out.policy = BotPolicyKind::Random;
            else if (std::strcmp(value, "solver") == 0) out.policy = BotPolicyKind::Solver;
            else return "--policy is largest, random or solver";
        } else if (arg == "--think") {
            if (!parseCount(value, 3600, number)) return "--think takes a number of frames from 0 to 3600";
            out.thinkFrames = static_cast<long>(number);
            thinkGiven = true;
        } else if (arg == "--solver-nodes") {
            // Unlike the counts around it, 0 is allowed here and turns solving off; the clash with
            // --policy solver is caught after the loop.
            if (!parseCount(value, 1000000000UL, number)) return "--solver-nodes takes a whole number from 0";
            out.solverNodes = static_cast<long>(number);
        } else if (arg == "--kill-every") {
            if (!parseCount(value, 1000000, number) || number == 0) return "--kill-every takes a number of frames from 1";
            out.killEvery = static_cast<long>(number);
        } else if (arg == "--relaunches") {
            if (!parseCount(value, 1000000, number) || number == 0) return "--relaunches takes a whole number from 1";
            out.relaunches = static_cast<int>(number);
            relaunchesGiven = true;
        } else if (arg == "--data") {
            if (!*value) return "--data needs a folder";
            out.dataDir = value;
        } else if (arg == "--resources") {
            if (!*value) return "--resources needs a folder";
            out.resources = value;
        } else {
            // Only the two --tamper options get this far, since takesValue has already turned away
            // other names. A name added to that list without a branch of its own would land here
            // and set tamperLabelAtFrame.
            if (!parseCount(value, 1000000000UL, number) || number == 0) return arg + " takes a frame number from 1";
            (arg == "--tamper-score-at-frame" ? out.tamperScoreAtFrame : out.tamperLabelAtFrame) =
                static_cast<long>(number);
        }
    }
    // These checks need the whole line read first: --relaunches may come before the --kill-every
    // it depends on.
    if (levelsGiven && minutesGiven) return "give --levels or --minutes, not both";
    if (relaunchesGiven && (levelsGiven || minutesGiven)) return "give --relaunches alone, not with --levels or --minutes";
    if (relaunchesGiven && out.killEvery == 0) return "--relaunches needs --kill-every";
    if (out.killEvery > 0 && out.mode != BotMode::Classic) return "--kill-every plays the classic mode only";
    // The step and time bots tap groups as soon as the board takes touches and never arm an
    // item: taking these there would print a summary claiming play that never happened.
    if (out.items && out.mode != BotMode::Classic) return "--items plays the classic mode only";
    if (thinkGiven && out.mode != BotMode::Classic) return "--think plays the classic mode only";
    if (out.policy == BotPolicyKind::Solver && out.solverNodes == 0) return "--policy solver needs --solver-nodes above 0";
    if (out.policy == BotPolicyKind::Solver && out.mode != BotMode::Classic) return "--policy solver plays the classic mode only";
    // BotBase::finished() never looks at the minutes while levels is above 0, so the default level
    // limit has to go. With --minutes 5, levels becomes 0 and the run ends on the wall clock after
    // 300 s.
    if (minutesGiven || relaunchesGiven) out.levels = 0;
    return {};
}
