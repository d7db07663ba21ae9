#include "game/board/ClassicScreenFactories.h"

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"

ClassicScreenFactories& ClassicScreenFactories::instance() {
    static ClassicScreenFactories factories;
    return factories;
}

void ClassicScreenFactories::reset() { *this = ClassicScreenFactories{}; }

void ClassicScreenFactories::swap(eng::Node* oldScreen, eng::Node* newScreen) const {
    if (!oldScreen || !newScreen) return;
    if (swapScreens) {
        swapScreens(oldScreen, newScreen);
        return;
    }
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return;
    // The new screen is held by the caller's pool until the scene takes it, and the old
    // one survives its removal until the frame ends, so the board calling this from its
    // own update is safe.
    scene->removeChild(oldScreen, true);
    scene->addChild(newScreen);
}
