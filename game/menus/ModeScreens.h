#pragma once
// The menu's time and step buttons lead to screens that are not part of every build. Their
// builders register here; a button whose screen is missing logs one line and leaves the
// player on the menu.
#include <functional>

namespace eng { class Scene; }

struct ModeScreens {
    // Each returns an autoreleased scene holding a new screen of that mode.
    std::function<eng::Scene*()> makeTimeScene;
    std::function<eng::Scene*()> makeStepScene;

    static ModeScreens& instance();
    void reset() { *this = ModeScreens{}; }
};

// Replaces the running scene by the mode's new screen; false (with a log line) when the
// mode has no builder yet or the build failed.
bool replaceWithTimeScreen();
bool replaceWithStepScreen();
// A new game of the mode, as every way into one starts it (the menu's buttons, the pause
// popups' restart, the result screen's replay): "isFirstTime" is written, then the screen
// replaces the running scene.
bool startTimeGame();
bool startStepGame();
