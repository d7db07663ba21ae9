#pragma once
// A moment at rest of a classic game as the bot saw it on screen, and what the game must
// bring back after it was quit or killed there: the saved game is always the last such
// moment, so a relaunch resumes exactly it.
#include <json/json.h>

#include <string>

class BoardGrid;

struct RestMoment {
    enum class Kind {
        None,       // nothing seen yet (the first launch)
        Board,      // the board waited for a tap (or was just dealt): exactly this board
        NextLevel,  // a level was passed: the next level, on a deal not seen yet
        Restart,    // a lost level was continued: that level again, on a deal not seen yet
        NewGame,    // a level was lost (or given up): a new game at level 1
    };
    Kind kind = Kind::None;
    int level = 1;
    int score = 0;
    int levelStartScore = 0;
    std::string grid;  // Board: 100 colour digits, row 0 first, left to right
    int balance = 0;
    int freeUses[4] = {};  // bomb, paint, refresh, lightning

    static std::string gridText(const BoardGrid& grid);
    Json::Value toJson() const;
    static RestMoment fromJson(const Json::Value& value);
};

// Empty when `restored` (what a relaunch resumed) is the game `saved` said it would be,
// else what differs.
std::string restoreMismatch(const RestMoment& saved, const RestMoment& restored);
