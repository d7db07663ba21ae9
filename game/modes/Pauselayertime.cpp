/*
 * Ties the popup's buttons to the time screen's scheduler and to a new time game.
 */
#include "game/modes/Pauselayertime.h"

#include "game/modes/ModeStart.h"
#include "game/modes/GameSceneTime.h"
#include "game/progress/ViveRazeManager.h"

bool Pauselayertime::init(GameSceneTime* screen) {
    screen_ = screen;
    return initPause();
}

void Pauselayertime::onGoOn() {
    if (screen_) screen_->resumeScheduler();
}

void Pauselayertime::restartGame() { startTimeGame(); }

void Pauselayertime::onExit() {
    // Cleared here rather than in onGoOn, so restarting is covered too.
    getViveRazeManager()->setGameoverlayerEnabled(false);
    PausePopupCore::onExit();
}
