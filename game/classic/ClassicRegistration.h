#pragma once
// Wires the classic screen into the rest of the game at start-up: the board's hooks for the
// next level and the continue offer, the shared screen factories, the runner's hooks
// (start, cell taps) and the state dump's board, labels and armed sections.
void registerClassicScreen();

// What the menu's start button does for the classic mode: a new game unless a saved one is
// waiting ("continue"), then the classic screen replaces the running scene.
void startClassicGame();
