#pragma once
// The level was lost: clear the leftovers, then offer the continue popup, and offer it
// again whenever it has gone while the game is still on this screen.
#include "game/board/LevelEndState.h"

class GameOverState : public LevelEndState {
public:
    static GameOverState* create(Tessel* board);
    GameOverState() : LevelEndState(Kind::GameOver) {}

protected:
    void finalAction() override;
};
