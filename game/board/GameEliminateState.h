#pragma once
// Pops the selection one piece per 0.1 s (5, 15, 25, ... points) and collapses the board
// in the tick of the last pop.
#include "game/board/TesselState.h"

class GameEliminateState : public TesselState {
public:
    static GameEliminateState* create(Tessel* board);
    GameEliminateState() : TesselState(Kind::Eliminate) {}
    void enter() override;
    void execute(float dt) override;
    void exit() override {}

    int getPopped() const { return popped_; }
    int getSelected() const { return selected_; }

private:
    int popped_ = 0;
    int selected_ = 0;
};
