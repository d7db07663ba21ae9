#pragma once
// Command line of the player bot. A run is named by its seed: the same seed, policy and
// language replay the same game frame for frame, whatever the stop condition.
#include <string>

enum class BotPolicyKind { Largest, Random, Solver };
enum class BotMode { Classic, Step, Time };

struct BotOptions {
    BotMode mode = BotMode::Classic;
    int levels = 10;          // stop after this many levels (classic) or games (step, time) ended
    double minutes = 0;       // > 0: stop after this much wall time instead
    unsigned long seed = 1;
    std::string lang = "en";
    BotPolicyKind policy = BotPolicyKind::Largest;
    // Up to this many frames, drawn from the seed, between the board taking touches and the
    // tap. 0: tap on the first such frame, which is usually the one right after a collapse.
    long thinkFrames = 0;
    // Now and then spend a free item use (bomb, paint, refresh, lightning) instead of a tap,
    // through the item buttons and the colour picker. Only free uses: the currency stays for
    // continuing.
    bool items = false;
    // Classic: each level's board is also solved with this node budget, and the summary tells
    // the bot's points as a share of the best found (the solver policy plays that line). 0:
    // no solving, unless the policy needs it.
    long solverNodes = kDefaultSolverNodes;
    static constexpr long kDefaultSolverNodes = 400000;
    // > 0 (classic): every launch ends between two frames after 1 to 2N frames (drawn from
    // the seed), by a quit or a kill, and the game is launched again on the same data folder;
    // each relaunch must resume the last moment at rest the launch before passed through.
    long killEvery = 0;
    int relaunches = 0;  // > 0 (with killEvery): stop after this many relaunches
    std::string dataDir;      // empty: a fresh private folder, removed at the end
    std::string resources;    // empty: this build's resources
    // Self-check of the checker wiring: at this frame the bot adds a point to the stored
    // score behind the board's back, which the invariants must report. 0: off.
    long tamperScoreAtFrame = 0;
    // The same for the screen: at this frame the score label is made to show "-1".
    long tamperLabelAtFrame = 0;
};

// Empty on success, else what is wrong with the command line.
std::string parseBotOptions(int argc, const char* const* argv, BotOptions& out);
const char* botUsage();
const char* policyName(BotPolicyKind policy);
const char* modeName(BotMode mode);
// The virtual wall clock a seed starts at: a day apart per seed, so runs of different
// seeds never deal from the same clock second.
double clockEpochForSeed(unsigned long seed);
