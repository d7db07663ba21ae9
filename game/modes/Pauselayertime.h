#pragma once
// The time screen's pause popup. The game stands still behind it: going on starts the
// board and the countdown again from where they stood; restarting begins a new time game.
#include "game/screens/PausePopupCore.h"

class GameSceneTime;

class Pauselayertime : public PausePopupCore {
public:
    static Pauselayertime* create(GameSceneTime* screen) { return eng::createAutoreleased<Pauselayertime>(screen); }
    using PausePopupCore::init;
    bool init(GameSceneTime* screen);
    void onExit() override;

protected:
    void onGoOn() override;
    void restartGame() override;

private:
    GameSceneTime* screen_ = nullptr;  // the screen under the popup outlives it
};
