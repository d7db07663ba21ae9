#pragma once
// Waits for the deal to land: the board opens for play once its top-right piece stands
// in its cell.
#include "game/board/TesselState.h"

class GameInitState : public TesselState {
public:
    static GameInitState* create(Tessel* board);
    GameInitState() : TesselState(Kind::Init) {}
    void enter() override;
    void execute(float dt) override;
    void exit() override {}
};
