/*
 * Entering starts the pop and each due tick advances it by one popOneSelected call; both helpers
 * work on this state's two counters.
 */
#include "game/board/GameEliminateState.h"

#include "game/board/PopTick.h"
#include "game/board/Tessel.h"

GameEliminateState* GameEliminateState::create(Tessel* board) {
    return eng::createAutoreleased<GameEliminateState>(board);
}

void GameEliminateState::enter() {
    if (board_) beginPopping(*board_, popped_, selected_);
}

void GameEliminateState::execute(float dt) {
    if (!board_) return;
    if (tickDue(dt)) popOneSelected(*board_, popped_, selected_);
}
