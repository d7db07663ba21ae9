#pragma once
// Tells the player, on screen and in the device's language, that progress can no longer be
// saved (a full or a read-only disk). Once when the store's writes start failing, and again
// only after a write has succeeded in between (the store's failure episodes); nothing is
// said when writes succeed again. The line lies over whatever screen is up, a scene change
// included, for five seconds, then fades; the game plays on and every later save moment
// tries again.
namespace SaveNotice {

// Sets the store's failure listener.
void install();
// Shows the notice for a write that failed with `error` (an errno).
void show(int error);
// Once a frame, after the store's commit: keeps the notice on the running scene and ages it.
void frameEnded();
// The tips key of the words for an errno: the device is full, read-only, or just "can't".
const char* textKey(int error);

inline constexpr int kFrames = 300;      // five seconds at 60 frames a second
inline constexpr int kFadeFrames = 30;   // the last half second
inline constexpr const char* kLabelName = "notice";

}  // namespace SaveNotice
