#include "game/board/LevelEndState.h"

#include "game/board/Tessel.h"
#include "game/progress/ViveRazeManager.h"

void LevelEndState::enter() {
    if (!board_) return;
    board_->OnCloseTouch();
    getViveRazeManager()->setIntiating(false);
    leftAtEnter_ = board_->getLeftStarNum();
    finished_ = false;
    tick_ = total_ = endWait_ = 0.f;
    step_ = 0;
}

void LevelEndState::execute(float dt) {
    if (!board_) return;
    total_ += dt;
    if (total_ < kPause) return;
    if (!tickDue(dt)) return;

    const int removed = leftAtEnter_ - board_->getLeftStarNum();
    if (!finished_) {
        if (board_->getIsOver()) board_->displayScore(step_);
        board_->clearStarsOneByOne();
    }
    if (removed == leftAtEnter_) {
        finished_ = true;
        // The wait grows by one frame's dt per tick, so it lasts about 0.3 / dt ticks.
        endWait_ += dt;
        if (endWait_ < kEndWait) return;
        exit();
        finalAction();
    }
    step_ += 1;
}

void LevelEndState::exit() {
    // Nothing to save: the level's end made the saved game what follows it (the next level,
    // or none), and the cleared board is no moment to come back to.
}
