/*
 * Swaps the running scene for a mode's screen through whichever builder is registered. The new
 * scene is built before the director is touched, so a failed build leaves the running scene in
 * place.
 */
#include "game/menus/ModeScreens.h"

#include "engine/app/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/progress/UserDefaultEncrypt.h"

ModeScreens& ModeScreens::instance() {
    static ModeScreens screens;
    return screens;
}

namespace {
bool replaceWith(const std::function<eng::Scene*()>& make, const char* mode) {
    // Calling an empty std::function would throw, so an unregistered builder becomes null and
    // shares the failed build's path.
    eng::Scene* scene = make ? make() : nullptr;
    if (!scene) {
        eng::logLine("main menu: the %s mode is not available in this build", mode);
        return false;
    }
    eng::Director::instance().replaceScene(scene);
    return true;
}
}  // namespace

bool replaceWithTimeScreen() { return replaceWith(ModeScreens::instance().makeTimeScene, "time"); }
bool replaceWithStepScreen() { return replaceWith(ModeScreens::instance().makeStepScene, "step"); }

bool startTimeGame() {
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isFirstTime", true);
    return replaceWithTimeScreen();
}

bool startStepGame() {
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isFirstTime", true);
    return replaceWithStepScreen();
}
