#include "game/board/GamePassLevelState.h"

#include "game/board/Tessel.h"

GamePassLevelState* GamePassLevelState::create(Tessel* board) {
    return eng::createAutoreleased<GamePassLevelState>(board);
}

void GamePassLevelState::finalAction() {
    // Normally the screen is swapped out here and no further frame reaches this state.
    // If the next screen could not be built, the state keeps ticking: going on to the
    // next level again on every tick would skip levels, so it happens once.
    if (movedOn_) return;
    movedOn_ = true;
    board_->gotoNextLevel2();
}
