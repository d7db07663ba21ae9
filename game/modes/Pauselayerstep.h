#pragma once
// The step screen's pause popup. The game keeps running behind it; restarting begins a
// new step game and leaves the classic game as it was.
#include "game/screens/PausePopupCore.h"

class Pauselayerstep : public PausePopupCore {
public:
    static Pauselayerstep* create() { return eng::createAutoreleased<Pauselayerstep>(); }
    bool init() override { return initPause(); }

protected:
    void restartGame() override;
};
