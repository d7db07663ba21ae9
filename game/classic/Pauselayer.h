#pragma once
// The classic screen's pause popup. Going on and leaving to the menu are the shared pause
// popup's; restarting here begins the classic game again at level 1.
#include "game/screens/PausePopupCore.h"

class Pauselayer : public PausePopupCore {
public:
    static Pauselayer* create();
    bool init() override;

protected:
    void restartGame() override;
};
