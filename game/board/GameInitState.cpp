/*
 * Closes touch on entry, then polls isInitFinish every frame without a tick; once it holds, the
 * running state takes over and reopens touch.
 */
#include "game/board/GameInitState.h"

#include "game/board/GameRunningState.h"
#include "game/board/Tessel.h"

GameInitState* GameInitState::create(Tessel* board) { return eng::createAutoreleased<GameInitState>(board); }

void GameInitState::enter() {
    if (board_) board_->OnCloseTouch();
}

void GameInitState::execute(float) {
    if (!board_) return;
    if (board_->isInitFinish()) board_->changeState(GameRunningState::create(board_));
}
