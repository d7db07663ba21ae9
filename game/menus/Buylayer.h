#pragma once
// The item shop: one rewarded ad for 50 of the item currency. The host's ad callbacks only
// raise flags; the shop looks at them once a frame and acts on the first outcome. Opened
// from the continue offer ("itemLabel" 1) a watched ad restarts the level at once and pays
// the continue; from anywhere else it shows the award card.
#include <string>

#include "game/nouns/ShopOpener.h"
#include "game/screens/ModalPopup.h"

class Buylayer : public ModalPopup {
public:
    static constexpr int kTag = 777;
    static constexpr int kFromContinue = openerCode(ShopOpener::ContinueOffer);

    static Buylayer* create();
    bool init() override;
    void onExit() override;
    // An emptied shop stays attached but is no longer a popup.
    bool isPopupOpen() const override { return !closed_; }

    void buyCallback();
    void returnCallback();
    // Only a shop without its art takes the back key (it has no close button then).
    void onBackKey() override { returnCallback(); }
    // Who opened this shop ("itemLabel" when it was built).
    int getOpener() const { return opener_; }
    void animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);
    // Looks for an ad outcome the host left.
    void checkAdOutcome(float dt);

    bool isChecking() const { return checking_; }

private:
    void buildButtons(eng::Armature* panel);
    void exitStep();
    void closeInPlace();
    void backToMenu();

    int opener_ = 0;
    bool checking_ = false;
    bool closed_ = false;
};
