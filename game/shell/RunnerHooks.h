#pragma once
// What the headless runner, the window's scripts and the bots need from the screens without
// knowing them: a mode started by its name, a menu item pressed by its name, a board cell
// found on whichever board is on screen.
#include <functional>
#include <string>

#include "engine/core/Geometry.h"

class RunnerHooks {
public:
    // Opens a game screen as the menu's button for that mode would ("classic", "step",
    // "time"); false, with a log line, for another name or when the screen cannot be opened.
    static bool startMode(const std::string& mode);
    // The classic mode's start, as the menu's start button.
    static void startClassic() { startMode("classic"); }

    // Taps the centre of the top-most enabled menu item with this name.
    static bool pressMenuItem(const std::string& name, std::string& problem);
    // That centre, in design units.
    static bool menuItemCentre(const std::string& name, eng::Vec2& centre, std::string& problem);

    // The design point at the centre of a board cell, when a board is on screen. The game's
    // start-up gives the one locator that knows every board.
    using CellLocator = std::function<bool(int row, int col, eng::Vec2& centre)>;
    static void setCellLocator(CellLocator locator);
    static bool boardCellCentre(int row, int col, eng::Vec2& centre, std::string& problem);
};
