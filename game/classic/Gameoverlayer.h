#pragma once
// The offer after a classic level ends below its target: play the same level again from the
// score it began with, for 5 of the item currency, or give up. Too little currency leads to
// the shop. The countdown beside the offer is only decoration.
#include <string>

#include "game/progress/Prices.h"
#include "game/screens/ModalPopup.h"

namespace eng {
class Label;
}
class GameSceneLayer;

class Gameoverlayer : public ModalPopup {
public:
    static Gameoverlayer* create();
    bool init() override;
    void onExit() override;
    void onBackKey() override { returnCallback(); }

    // Plays the level again from the score it began with and takes the price off the new
    // screen's balance (the navigator's continued level: the shop does the same once the ad
    // watched for a continue has paid). False when the new screen could not be built.
    static bool continueLevel();

    void goonCallback();
    void returnCallback();
    void animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);
    void tick(float dt);

    int getCountdown() const { return countdown_; }
    eng::Label* getCountdownLabel() const { return countdownLabel_; }

private:
    void buildButtons(eng::Armature* panel);
    static GameSceneLayer* classicScreen();

    eng::Label* countdownLabel_ = nullptr;
    int countdown_ = 5;
};
