#pragma once
// What the headless runner and the bots need from the screens, without knowing them:
// screens fill these in as they are built; an unfilled hook answers with a clear problem.
#include <functional>
#include <string>

#include "engine/core/Geometry.h"

class RunnerHooks {
public:
    // Opens a game screen as the menu's button for that mode would ("classic", "step",
    // "time"); false, with a log line, when the mode has no hook in this build.
    static bool startMode(const std::string& mode);
    static void setStart(const std::string& mode, std::function<void()> start);
    // The classic mode's start, as the menu's start button.
    static void startClassic() { startMode("classic"); }
    static void setStartClassic(std::function<void()> start) { setStart("classic", std::move(start)); }

    // Taps the centre of the top-most enabled menu item with this name.
    static bool pressMenuItem(const std::string& name, std::string& problem);
    // That centre, in design units.
    static bool menuItemCentre(const std::string& name, eng::Vec2& centre, std::string& problem);

    // The design point at the centre of a board cell, when a board is on screen. Each
    // screen family registers its own locator under a name; the first that finds a board
    // answers.
    using CellLocator = std::function<bool(int row, int col, eng::Vec2& centre)>;
    static void setCellLocator(const std::string& owner, CellLocator locator);
    static bool boardCellCentre(int row, int col, eng::Vec2& centre, std::string& problem);
};
