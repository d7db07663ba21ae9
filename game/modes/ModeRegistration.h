#pragma once
// Wires the step and time screens into the rest of the game at start-up: the menu's mode
// builders, the runner's --start step|time and cell taps on their boards, and the state
// dump's board, armed and result sections for them.
void registerModeScreens();
