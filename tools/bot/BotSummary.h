#pragma once
// What one bot run found, and its one-line JSON form (the last line the bot prints).
#include <json/json.h>

#include <string>
#include <vector>

#include "tools/bot/BotOptions.h"

struct LevelRecord {
    int level = 0;       // the level number the game showed
    bool passed = false;
    int score = 0;       // total score once the level was settled (leftover bonus included)
    int points = 0;      // what this level added to the score it began with
    int groups = 0;      // taps that popped a group
    double seconds = 0;  // game time from the board's deal to its settlement
    int solver = -1;     // the best found for the level's board (-1: not solved)
};

// One step or time game, from its board's deal to its result screen.
struct GameRecord {
    int score = 0;       // what the result screen showed
    int pops = 0;        // pieces popped
    int groups = 0;      // taps that popped a group
    int payout = 0;      // units of item currency the result screen stored
    double seconds = 0;  // game time from the deal to the result screen
};

struct BrokenInvariant {
    std::string what;
    int level = 0;        // level number on screen
    int levelIndex = 0;   // which level (step, time: game) of this run, from 1
    long frame = 0;       // frame of the run, from 1
    long levelFrame = 0;  // frame since this level's board appeared
    int launch = -1;      // with --kill-every: which launch (0 the first), else -1
};

struct BotSummary {
    BotOptions options;
    std::vector<LevelRecord> levels;
    std::vector<GameRecord> games;  // step and time runs
    int replays = 0;                // games begun with the result screen's replay button
    int continues = 0;
    int giveUps = 0;
    int menuStarts = 0;       // classic games begun from the main menu's start button
    int menuFallbacks = 0;    // ... or through the runner hook when the button never came
    int currencySpent = 0;
    int itemsUsed[4] = {};    // bomb, paint, refresh, lightning (free uses taken)
    long frames = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    bool interrupted = false;  // stopped by a signal before its levels or minutes were done
    // With --kill-every: launches after the first, how each launch ended, and how many
    // relaunches had a saved game to check.
    int relaunches = 0;
    int kills = 0;
    int quits = 0;
    int restoresChecked = 0;
    bool broken = false;
    BrokenInvariant brokenInvariant;

    int passed() const;
    int lost() const;
    double framesPerSecond() const { return wallSeconds > 0 ? static_cast<double>(frames) / wallSeconds : 0; }
    // The command that replays the run up to the broken level.
    std::string reproduceCommand() const;
    Json::Value toJson() const;
    // Reads back what toJson wrote for a classic run (a launch's summary, sent to the run
    // that started it); false when it is not a summary.
    static bool fromJson(const Json::Value& value, BotSummary& out);
    // Takes one launch's summary into the run's: its levels after these, its counts added.
    void add(const BotSummary& launch);
    // toJson() on one line.
    std::string line() const;
};
