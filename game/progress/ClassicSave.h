#pragma once
// The saved classic game: what the next classic screen resumes. It is one unit from one
// moment at rest (the board before a group began to pop, or after it has settled) and is
// written to the store as a whole, so a kill, a crash or a quit at any other moment brings
// back that moment: never the score of one moment with the board of another.
//
// Stored under the keys every earlier version used: the cells under "row_col", "curlevel",
// "curScore", "LevelStartScore" and "continue" (the board is a level to resume).
#include <optional>
#include <string>

class UserDefaultEncrypt;

struct ClassicSave {
    static constexpr int kRows = 10;
    static constexpr int kCols = 10;

    int board[kRows][kCols] = {};  // colour per cell (0 empty, 1..5), row 0 at the bottom
    int level = 1;
    int score = 0;
    int levelStartScore = 0;
    bool inProgress = false;  // "continue": the board is a level to resume, not a finished game

    bool operator==(const ClassicSave& other) const;
    bool operator!=(const ClassicSave& other) const { return !(*this == other); }
};

// Every key of the unit, through the store's setters (no flush: the frame's end writes it).
void storeClassicSave(UserDefaultEncrypt& store, const ClassicSave& save);
// What the keys hold, as one unit; an absent or zero level reads as 1, one past the last
// as the last. Null (and why) when its parts cannot belong together, as only a hand edit or
// a damaged entry makes them: a negative level or score, a score below the level's start,
// a cell that is no colour. The caller then starts a new game.
std::optional<ClassicSave> loadClassicSave(UserDefaultEncrypt& store, std::string* why = nullptr);
