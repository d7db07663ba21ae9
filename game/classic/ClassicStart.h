#pragma once
// The ways into a classic screen: a game started as the menu's start button starts it, and a
// new screen for the progress as it stands (a restart, a continued level).
class GameSceneLayer;

// The saved level when one is waiting ("continue"), otherwise a new game at level 1; the
// classic screen then replaces the running scene. False, with a log line, when it could not
// be built.
bool startClassicGame();
// A new classic screen replaces the running scene from the next frame on; the screen, or null
// (with a log line).
GameSceneLayer* showClassicScreen();
