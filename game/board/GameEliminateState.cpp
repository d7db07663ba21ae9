#include "game/board/GameEliminateState.h"

#include "game/board/Tessel.h"
#include "game/progress/ViveRazeManager.h"

GameEliminateState* GameEliminateState::create(Tessel* board) {
    return eng::createAutoreleased<GameEliminateState>(board);
}

void GameEliminateState::enter() {
    if (!board_) return;
    board_->OnCloseTouch();
    getViveRazeManager()->setIntiating(false);
    popped_ = 0;
    selected_ = board_->getSelectStarLeftNum();
}

void GameEliminateState::execute(float dt) {
    if (!board_) return;
    if (!tickDue(dt)) return;
    board_->clearSelectStars(10 * popped_ + 5);
    popped_ += 1;
    const int left = board_->getSelectStarLeftNum();
    // Big groups get the bigger flinch from the mascots.
    if (selected_ <= 7)
        board_->hitCandy1();
    else
        board_->hitCandy2();
    // onReduce replaces this state; it is the last thing done here.
    if (left == 0) board_->onReduce();
}
