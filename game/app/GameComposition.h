#pragma once
// Puts the game together at start-up, in the one place above every screen folder: the
// navigator that leads to each screen, the dump's sections that read them, and the locator
// that finds a board's cells for the runner and the bots. Screens know none of each other.
void composeGame();
