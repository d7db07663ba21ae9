/*
 * Compares, writes and reads the classic game as one unit, with the same keys in both directions.
 */
#include "game/progress/ClassicSave.h"

#include "game/progress/BoardSnapshot.h"
#include "game/progress/SaneNumbers.h"
#include "game/progress/UserDefaultEncrypt.h"

// ViveRazeManager::saveClassicGame skips the write when this says equal, so a field left out here
// could change without reaching the store.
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

ClassicSave loadClassicSave(UserDefaultEncrypt& store) {
    ClassicSave save;
    for (int r = 0; r < ClassicSave::kRows; ++r)
        for (int c = 0; c < ClassicSave::kCols; ++c) save.board[r][c] = store.getIntegerForKey(snapshotKey(r, c), 0);
    // The clamp lifts the fallback 0 to 1, so a store without a level starts at the first one; a
    // negative score, say -5, reads as 0.
    save.level = sane::level(store.getIntegerForKey("curlevel", 0));
    save.score = sane::count(store.getIntegerForKey("curScore", 0));
    save.levelStartScore = sane::count(store.getIntegerForKey("LevelStartScore", 0));
    save.inProgress = store.getBoolForKey("continue", false);
    return save;
}
