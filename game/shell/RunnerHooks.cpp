/*
 * Keeps two registries of callbacks, one to start screens and one to locate board cells, and turns
 * item names into taps. Screens must register before startMode or boardCellCentre can succeed.
 * Pressing a menu item needs no registration: it searches the running scene and sends a touch
 * through the director.
 */
#include "game/shell/RunnerHooks.h"

#include <map>

#include "engine/app/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/MenuFinder.h"
#include "engine/scene/Scene.h"

namespace {
std::map<std::string, std::function<void()>>& startHooks() {
    // Built on first use, so a hook may be registered even during static initialisation.
    static std::map<std::string, std::function<void()>> hooks;
    return hooks;
}
std::map<std::string, RunnerHooks::CellLocator>& cellLocators() {
    static std::map<std::string, RunnerHooks::CellLocator> locators;
    return locators;
}
}  // namespace

void RunnerHooks::setStart(const std::string& mode, std::function<void()> start) {
    startHooks()[mode] = std::move(start);
}

bool RunnerHooks::startMode(const std::string& mode) {
    auto hook = startHooks().find(mode);
    // An entry may exist yet hold an empty function, and calling that would throw.
    if (hook == startHooks().end() || !hook->second) {
        eng::logLine("runner: the %s screen is not part of this build yet", mode.c_str());
        return false;
    }
    hook->second();
    return true;
}

bool RunnerHooks::menuItemCentre(const std::string& name, eng::Vec2& centre, std::string& problem) {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    // With no running scene the list is empty, so both cases end in the same problem text.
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
    director.touchBegan(0, centre);
    director.touchEnded(0, centre);
    return true;
}

void RunnerHooks::setCellLocator(const std::string& owner, CellLocator locator) {
    // Registering again under the same owner replaces the earlier locator.
    cellLocators()[owner] = std::move(locator);
}

bool RunnerHooks::boardCellCentre(int row, int col, eng::Vec2& centre, std::string& problem) {
    // The map iterates in key order, so locators are asked by owner name, not in the order they
    // registered.
    for (const auto& entry : cellLocators())
        if (entry.second && entry.second(row, col, centre)) return true;
    problem = "cell: no board on screen";
    return false;
}
