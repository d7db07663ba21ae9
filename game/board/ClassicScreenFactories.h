#pragma once
// Hooks through which the classic board builds what lives outside its own folder: the
// screen of the next level and the continue popup. The screen code fills them once at
// start-up; tests fill them with recorders. An empty hook means "nothing to build", and
// the board then carries on without it.
#include <functional>

namespace eng {
class Node;
}

struct ClassicScreenFactories {
    // An autoreleased new classic screen (its node), or null when building failed.
    std::function<eng::Node*()> makeNextLevelScreen;
    // An autoreleased continue popup, or null.
    std::function<eng::Node*()> makeContinuePopup;
    // Swaps the old screen for the new one in the running scene. When empty, swap() uses
    // the shell's changeLayer.
    std::function<void(eng::Node* oldScreen, eng::Node* newScreen)> swapScreens;

    static ClassicScreenFactories& instance();
    // The old screen leaves the running scene (with clean-up) and the new one joins it;
    // nothing happens when either is null or no scene is running.
    void swap(eng::Node* oldScreen, eng::Node* newScreen) const;
    // Empties every hook (tests).
    void reset();
};
