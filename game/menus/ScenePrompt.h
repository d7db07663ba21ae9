#pragma once
// The award card: a card turns over to show what the player won, a draw prize (card marker
// 1, the prize in the drawn-prize value), the day's gift of 5 (marker 2) or the 50 of an ad
// (marker 3). It lasts exactly as
// long as the panel's "award" movement and takes every touch meanwhile.
#include <string>

#include "game/screens/ModalPopup.h"

class ScenePrompt : public ModalPopup {
public:
    static constexpr int kDrawPrize = 1;
    static constexpr int kDailyGift = 2;
    static constexpr int kAdReward = 3;
    // The gift's 5 shows on the face of the draw prize worth 5.
    static constexpr int kGiftPrize = 5;

    static ScenePrompt* create();
    bool init() override;

    void animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);
    void animationEvent_card(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);

    eng::Armature* getCard() const { return card_; }

private:
    eng::Armature* card_ = nullptr;  // a child
};
