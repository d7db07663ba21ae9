/*
 * Supplies the final step that LevelEndState repeats on each due tick after its end wait, having
 * already checked board_.
 */
#include "game/board/GameOverState.h"

#include "game/board/Tessel.h"

GameOverState* GameOverState::create(Tessel* board) { return eng::createAutoreleased<GameOverState>(board); }

void GameOverState::finalAction() {
    board_->hideleftScore();
    board_->gotoGoonLayer();
}
