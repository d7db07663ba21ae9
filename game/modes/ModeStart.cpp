/*
 * Both starts run the same steps and differ only in the scene.
 */
#include "game/modes/ModeStart.h"

#include "game/modes/GameSceneStep.h"
#include "game/modes/GameSceneTime.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/shell/Navigator.h"

bool startStepGame() {
    // Set before the scene is built, so it stays set even if that fails.
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isFirstTime", true);
    return showScene(GameSceneStep::scene(), "step screen");
}

bool startTimeGame() {
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isFirstTime", true);
    return showScene(GameSceneTime::scene(), "time screen");
}
