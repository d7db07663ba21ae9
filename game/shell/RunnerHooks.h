#pragma once
// What the headless runner and the bots need from the screens, without knowing them:
// screens fill these in as they are built; an unfilled hook answers with a clear problem.
#include <functional>
#include <string>

#include "engine/core/Geometry.h"

class RunnerHooks {
public:
    // Opens the classic screen as the menu's start button would.
    static void startClassic();
    static void setStartClassic(std::function<void()> start);

    // Taps the centre of the top-most enabled menu item with this name.
    static bool pressMenuItem(const std::string& name, std::string& problem);
    // That centre, in design units.
    static bool menuItemCentre(const std::string& name, eng::Vec2& centre, std::string& problem);

    // The design point at the centre of a board cell, when a board is on screen.
    using CellLocator = std::function<bool(int row, int col, eng::Vec2& centre)>;
    static void setCellLocator(CellLocator locator);
    static bool boardCellCentre(int row, int col, eng::Vec2& centre, std::string& problem);
};
