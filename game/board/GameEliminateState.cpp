#include "game/board/GameEliminateState.h"

#include "game/board/PopTick.h"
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
    if (tickDue(dt)) popOneSelected(*board_, popped_, selected_);
}
