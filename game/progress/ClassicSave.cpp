/*
 * Moves a classic game between memory and the preference store as one unit. Storing writes the
 * hundred cells and then four scalar keys as given; loading reads the same keys back and checks
 * them, so a key changed on one side must change on the other. Equality covers every field, which
 * lets a caller skip writing a game the store already holds.
 */
#include "game/progress/ClassicSave.h"

#include <utility>

#include "game/progress/BoardSnapshot.h"
#include "game/progress/SaneNumbers.h"
#include "game/progress/UserDefaultEncrypt.h"

namespace {
// Cells hold 0 (empty) or one of the board's five colours.
constexpr int kLastColour = 5;
}  // namespace

bool ClassicSave::operator==(const ClassicSave& other) const {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (board[r][c] != other.board[r][c]) return false;
    return level == other.level && score == other.score && levelStartScore == other.levelStartScore &&
           inProgress == other.inProgress;
}

void storeClassicSave(UserDefaultEncrypt& store, const ClassicSave& save) {
    for (int r = 0; r < ClassicSave::kRows; ++r)
        for (int c = 0; c < ClassicSave::kCols; ++c) store.setIntegerForKey(snapshotKey(r, c), save.board[r][c]);
    store.setIntegerForKey("curlevel", save.level);
    store.setIntegerForKey("curScore", save.score);
    store.setIntegerForKey("LevelStartScore", save.levelStartScore);
    store.setBoolForKey("continue", save.inProgress);
}

// Builds the game in a local and returns it only after the last check, so a refusal never hands
// out a half-read one. An empty store is not refused: the defaults make it an empty board at level
// 1.
std::optional<ClassicSave> loadClassicSave(UserDefaultEncrypt& store, std::string* why) {
    const auto refuse = [why](std::string reason) -> std::optional<ClassicSave> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    ClassicSave save;
    for (int r = 0; r < ClassicSave::kRows; ++r)
        for (int c = 0; c < ClassicSave::kCols; ++c) {
            const int colour = store.getIntegerForKey(snapshotKey(r, c), 0);
            if (colour < 0 || colour > kLastColour)
                return refuse("cell " + std::string(snapshotKey(r, c)) + " holds " + std::to_string(colour));
            save.board[r][c] = colour;
        }
    const int level = store.getIntegerForKey("curlevel", 0);
    const int score = store.getIntegerForKey("curScore", 0);
    const int start = store.getIntegerForKey("LevelStartScore", 0);
    // Negatives are tested on the raw numbers, because sane::level below would turn a level of -3
    // into 1 and hide the damage.
    if (level < 0) return refuse("curlevel " + std::to_string(level));
    if (score < 0) return refuse("curScore " + std::to_string(score));
    if (start < 0) return refuse("LevelStartScore " + std::to_string(start));
    // Equal scores pass, as when a level has just begun; 500 against a start of 700 is refused.
    if (score < start)
        return refuse("curScore " + std::to_string(score) + " below LevelStartScore " + std::to_string(start));
    save.level = sane::level(level);
    save.score = score;
    save.levelStartScore = start;
    save.inProgress = store.getBoolForKey("continue", false);
    return save;
}
