#pragma once
// The daily gift: 5 of the item currency for one press, once per calendar day. The claim
// goes through the host bridge, which raises "isNewGiftHave"; the popup notices it on the
// next frame, marks the day's gift as taken and closes.
#include <string>

#include "game/screens/ModalPopup.h"

class NewGiftLayer : public ModalPopup {
public:
    static NewGiftLayer* create();
    bool init() override;
    void onBackKey() override { returnCallback(); }

    void newgiftCallback();
    void returnCallback();
    void animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);
    void checkClaim(float dt);

private:
    void buildButtons(eng::Armature* panel);
    void exitStep();
};
