#pragma once
// The award card: a card turns over to show what the player won, a draw prize (card marker
// 1, the prize in the drawn-prize value) or the 50 of an ad (marker 3). It lasts exactly as
// long as the panel's "award" movement and takes every touch meanwhile.
#include <string>

#include "game/screens/ModalPopup.h"

class ScenePrompt : public ModalPopup {
public:
    static constexpr int kDrawPrize = 1;
    static constexpr int kAdReward = 3;

    static ScenePrompt* create();
    bool init() override;

    void animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);
    void animationEvent_card(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);

    eng::Armature* getCard() const { return card_; }

private:
    eng::Armature* card_ = nullptr;  // a child
};
