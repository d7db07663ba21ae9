#include "game/board/GameRunningState.h"

#include "game/board/Tessel.h"
#include "game/progress/ViveRazeManager.h"

GameRunningState* GameRunningState::create(Tessel* board) {
    return eng::createAutoreleased<GameRunningState>(board);
}

void GameRunningState::enter() {
    if (!board_) return;
    board_->OnOpenTouch();
    board_->setNumblocks();
    getViveRazeManager()->setIntiating(false);
}

void GameRunningState::execute(float dt) {
    if (!board_) return;
    if (!tickDue(dt)) return;
    // onReduce always replaces this state; nothing here may touch a field after it.
    if (board_->getSelectStarLeftNum() == 0) board_->onReduce();
}
