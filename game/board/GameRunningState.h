#pragma once
// The board at rest, waiting for a tap. Every 0.1 s it collapses the board again, which
// re-enters this state (touch reopened, snapshot rewritten) or settles the level when an
// item left no move.
#include "game/board/TesselState.h"

class GameRunningState : public TesselState {
public:
    static GameRunningState* create(Tessel* board);
    GameRunningState() : TesselState(Kind::Running) {}
    void enter() override;
    void execute(float dt) override;
    void exit() override {}
};
