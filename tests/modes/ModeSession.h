#pragma once
// The in-process game opened on the step or the time screen from its start hook, as the
// main menu's buttons open them, with the real menu and shop behind.
#include <string>
#include <vector>

#include "tests/modes/ModeBoards.h"
#include "tests/support/InProcessGame.h"

class ModeScreen;
class RefillBoard;
class Resultlayer;

class ModeSession : public InProcessGame {
protected:
    ModeSession() : InProcessGame("modes-test", 10.f) {}

    // Boots the game on the main menu.
    void bootMenu(const std::string& language = "en");
    // Boots the game and opens the mode's screen ("step" or "time").
    void boot(const std::string& mode, const std::string& language = "en");

    ModeScreen* screen() const;
    RefillBoard* board() const;
    Resultlayer* result() const;
    std::string label(const std::string& role) const;
    // Until the board waits for a tap with every piece in place.
    bool waitUntilPlayable(float seconds = 10.f);
    // Repaints the whole board (ten strings, top row first, letters as in GridPictures.h),
    // without paying for anything.
    void paint(const std::vector<std::string>& topFirst);
    // Plays one group: waits for the board, paints the picture and taps (0, 0).
    void playGroup(const std::vector<std::string>& topFirst);
    // Until the result screen is on.
    bool waitForResult(float seconds = 20.f);
    // The classic game's keys as stored, raw (what a step or time game must never change).
    static std::vector<std::string> classicSave();
};
