#include "game/classic/Pauselayer.h"

#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/ScreenFactories.h"

Pauselayer* Pauselayer::create() { return eng::createAutoreleased<Pauselayer>(); }

bool Pauselayer::init() { return initPause(); }

void Pauselayer::restartGame() {
    UserDefaultEncrypt* store = UserDefaultEncrypt::sharedUserDefault();
    store->setBoolForKey("continue", false);
    ViveRazeManager* progress = getViveRazeManager();
    progress->setScore(0);
    progress->setLevel(1);
    store->setBoolForKey("isFirstTime", true);
    replaceWithClassicScreen();
}
