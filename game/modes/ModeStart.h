#pragma once
// A new game of the step or time mode, as every way into one starts it (the menu's buttons
// through the navigator, the pause popups' restart, the result screen's replay): "isFirstTime"
// is written, then the mode's new screen replaces the running scene. False, with a log line,
// when the screen could not be built.
bool startStepGame();
bool startTimeGame();
