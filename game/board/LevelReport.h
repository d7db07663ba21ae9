#pragma once
// The classic board's two analytics touch points: when a level starts and when it ends.
namespace level_report {

// Stores the current clock as the level start time.
void levelStarted();
// Pushes the level record: flag 1 passed, -1 failed; elapsed is the board's play time.
void levelEnded(int flag, int level, float elapsedSeconds);

}  // namespace level_report
