#include "game/classic/ClassicStart.h"

#include "game/classic/GameSceneLayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/Navigator.h"

bool startClassicGame() {
    UserDefaultEncrypt* store = UserDefaultEncrypt::sharedUserDefault();
    ViveRazeManager* progress = getViveRazeManager();
    if (progress->getSavedGame().inProgress) {
        // The saved game is the one truth of a level to resume, whatever another mode did
        // to the score since.
        progress->resumeSavedGame();
    } else {
        progress->setScore(0);
        progress->setLevel(1);
    }
    store->setBoolForKey("isFirstTime", true);
    return showClassicScreen() != nullptr;
}

GameSceneLayer* showClassicScreen() {
    GameSceneLayer* screen = GameSceneLayer::create();
    return showScene(sceneHolding(screen), "classic screen") ? screen : nullptr;
}
