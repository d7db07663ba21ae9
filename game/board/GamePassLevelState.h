#pragma once
// The level was won: clear the leftovers, then move on to the next level.
#include "game/board/LevelEndState.h"

class GamePassLevelState : public LevelEndState {
public:
    static GamePassLevelState* create(Tessel* board);
    GamePassLevelState() : LevelEndState(Kind::PassLevel) {}

protected:
    void finalAction() override;

private:
    bool movedOn_ = false;
};
