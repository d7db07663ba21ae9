/*
 * Fits the shared mode screen to play against the clock. init passes the time settings to
 * initMode, and the board reports its seconds back to this screen, which shows them and speaks
 * some of them. The frozen_ flag pairs onPause with resumeScheduler, and the pause popup is given
 * this screen.
 */
#include "game/modes/GameSceneTime.h"

#include "engine/audio/Audio.h"
#include "game/access/Accessibility.h"
#include "game/shell/Navigator.h"
#include "game/modes/Pauselayertime.h"
#include "game/modes/Shadelayertime.h"
#include "game/modes/TesselTime.h"
#include "game/progress/ViveRazeManager.h"

namespace {
const ModeScreen::Mode kTimeMode{
    {"bg_game_topshow_word2", "sprites-bg_game_topshow_word2.png", "sprites-bg_game_topshow_word2_2.png", "seconds"},
    "up2",
    "game_scene_time_mode",
    TesselTime::kSeconds,
    [] { return getViveRazeManager()->getHistoryTimeScore(); },
    "goal_seconds",
};
}  // namespace

GameSceneTime* GameSceneTime::create() { return eng::createAutoreleased<GameSceneTime>(); }

eng::Scene* GameSceneTime::scene() { return sceneHolding(create()); }

bool GameSceneTime::init() { return initMode(kTimeMode); }

RefillBoard* GameSceneTime::makeBoard() { return TesselTime::create(boardScreen(), this); }

TesselTime* GameSceneTime::getTimeBoard() const { return static_cast<TesselTime*>(getBoard()); }

void GameSceneTime::playBeep() { eng::Audio::instance().playEffect("music/beep.mp3"); }

void GameSceneTime::onPause() {
    frozen_ = true;
    unscheduleUpdate();
}

// The guard makes a resume without a pause, or a second resume, do nothing.
void GameSceneTime::resumeScheduler() {
    if (!frozen_) return;
    frozen_ = false;
    scheduleUpdate();
}

eng::Node* GameSceneTime::makePausePopup() { return Pauselayertime::create(this); }

eng::Node* GameSceneTime::makePicker(int row, int col, StarColor colour) {
    return Shadelayertime::create(this, row, col, colour);
}

void GameSceneTime::onShowSeconds(int secondsLeft) {
    showCounter(secondsLeft);
    // Speaks at 60, 50 and so on down to 10, then at 5, 4, 3, 2 and 1. At 37 or 7 only the counter
    // changes, and 0 is silent.
    if (secondsLeft <= 0 || (secondsLeft % 10 != 0 && secondsLeft > 5)) return;
    speak(secondsLeft == 1 ? "seconds_left_one" : "seconds_left",
          {std::to_string(secondsLeft), std::to_string(scoreToCome())});
}
