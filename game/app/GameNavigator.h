#pragma once
// The game's own navigator: every destination leads to the screen this build has for it. It
// is the one place that knows the classic, step, time and menu screens together.
#include "game/shell/Navigator.h"

class GameNavigator : public Navigator {
public:
    bool mainMenu() override;
    bool classic() override;
    bool step() override;
    bool time() override;
    bool result(int bestBefore) override;
    bool nextLevel(eng::Node* finishedScreen) override;
    eng::Node* continueOffer(eng::Node* boardScreen) override;
    bool continuedLevel() override;
    eng::Layer* shop(eng::Node* parent, ShopOpener opener, int z = 4) override;
};
