/*
 * Lets scripts drive the game by name: start a mode, tap a menu item or find a board cell. Modes
 * go through the session's navigator, and taps go through the director as ordinary touches. Cells
 * are found by a locator kept per session, so it must be set again for a new session. Lookups that
 * fail fill in the problem text and return false.
 */
#include "game/shell/RunnerHooks.h"

#include "engine/app/Director.h"
#include "engine/app/Session.h"
#include "engine/core/Log.h"
#include "engine/scene/MenuFinder.h"
#include "engine/scene/Scene.h"
#include "game/shell/Navigator.h"

namespace {
// The game session keeps the locator its start-up gave.
struct LocatorSlot {
    RunnerHooks::CellLocator locator;
};

RunnerHooks::CellLocator& cellLocator() { return eng::Session::current().keep<LocatorSlot>().locator; }
}  // namespace

// Names match exactly, so "Classic" is logged as unknown and gives false.
bool RunnerHooks::startMode(const std::string& mode) {
    Navigator& to = navigator();
    if (mode == "classic") return to.classic();
    if (mode == "step") return to.step();
    if (mode == "time") return to.time();
    eng::logLine("runner: there is no %s mode", mode.c_str());
    return false;
}

bool RunnerHooks::menuItemCentre(const std::string& name, eng::Vec2& centre, std::string& problem) {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    // With no running scene the list stays empty, so that case ends in the same message as an
    // unknown name.
    std::vector<eng::MenuItem*> items = scene ? eng::findMenuItemsByName(scene, name) : std::vector<eng::MenuItem*>();
    if (items.empty()) {
        problem = "press " + name + ": no enabled menu item of that name on screen";
        return false;
    }
    centre = items.front()->getWorldCenter();
    return true;
}

bool RunnerHooks::pressMenuItem(const std::string& name, std::string& problem) {
    eng::Vec2 centre;
    if (!menuItemCentre(name, centre, problem)) return false;
    // A real tap at the item's centre, so whatever covers it gets the touch, as for a player.
    auto& director = eng::Director::instance();
    // Both touches share id 0 and the same point, making one tap without a drag. True means the
    // tap was sent, not that the item reacted.
    director.touchBegan(0, centre);
    director.touchEnded(0, centre);
    return true;
}

void RunnerHooks::setCellLocator(CellLocator locator) { cellLocator() = std::move(locator); }

bool RunnerHooks::boardCellCentre(int row, int col, eng::Vec2& centre, std::string& problem) {
    // The first test guards against an unset locator, since calling an empty std::function throws.
    if (cellLocator() && cellLocator()(row, col, centre)) return true;
    problem = "cell: no board on screen";
    return false;
}
