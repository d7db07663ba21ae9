#include "game/classic/Pauselayer.h"

#include "game/classic/ClassicStart.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"

Pauselayer* Pauselayer::create() { return eng::createAutoreleased<Pauselayer>(); }

bool Pauselayer::init() { return initPause(); }

void Pauselayer::restartGame() {
    ViveRazeManager* progress = getViveRazeManager();
    progress->setScore(0);
    progress->setLevel(1);
    // Nothing to resume any more: a game ended before the new deal starts a new game too.
    ClassicSave none = progress->getSavedGame();
    none.level = 1;
    none.score = 0;
    none.levelStartScore = 0;
    none.inProgress = false;
    progress->saveClassicGame(none);
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isFirstTime", true);
    showClassicScreen();
}
