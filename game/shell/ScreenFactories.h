#pragma once
// Screens that several subsystems open but only one builds. The menu code fills the shop and
// the main menu, the classic screen fills its own scene; callers go through the helpers so a
// hook that is not filled yet logs and leaves the player where they are instead of crashing.
#include <functional>

namespace eng {
class Layer;
class Node;
class Scene;
}  // namespace eng

struct ScreenFactories {
    // An autoreleased item shop popup; it reads "itemLabel" to know who opened it.
    std::function<eng::Layer*()> makeItemShop;
    // An autoreleased scene holding a new main menu.
    std::function<eng::Scene*()> makeMainMenuScene;
    // An autoreleased scene holding a new classic screen.
    std::function<eng::Scene*()> makeClassicScene;

    static ScreenFactories& instance();
    // Empties every hook (tests).
    void reset();
};

// Writes "itemLabel" and adds a new shop to parent at z-order z (over a game screen: 4).
// Returns the shop, or null (with a log line) when no shop could be built; "itemLabel" is
// written either way, as the opener would before it creates the shop.
eng::Layer* openItemShop(eng::Node* parent, int itemLabel, int z = 4);
// A new scene holding the screen; null when there is no screen (its build failed).
eng::Scene* sceneHolding(eng::Node* screen);
// Replaces the running scene by a new main menu; false (with a log line) when none exists.
bool replaceWithMainMenu();
// Replaces the running scene by a new classic screen; returns that scene or null.
eng::Scene* replaceWithClassicScreen();
