#pragma once
// The lucky draw: eight prize slots, the first draw of each day free, every other one for 5
// of the item currency (or the shop when the player cannot pay). The prize is chosen, paid
// for and given when the button is pressed; the slots then run until they reach it, and
// the award card shows it.
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/scene/ParticleBatchNode.h"
#include "game/screens/ModalPopup.h"

class Rolllayer : public ModalPopup {
public:
    static constexpr int kPrice = 5;

    static Rolllayer* create();
    bool init() override;
    // An emptied draw stays attached but is no longer a popup.
    bool isPopupOpen() const override { return !closed_; }

    void drawCallback();
    void returnCallback();
    // Only a draw without its art takes the back key (it has no close button then).
    void onBackKey() override {
        if (!closed_) returnCallback();
    }
    void animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);
    void onCloseTouch();
    void onOpenTouch();

    // Inspection (runner dump, tests).
    int getPrize() const { return prize_; }
    int getSpinCount() const { return spins_; }
    int getStepCount() const { return step_; }
    bool isSpinning() const { return spinning_; }
    eng::Armature* getDrawArmature() const { return draw_; }
    // What the tag under the button says the next press costs: "free" or "paid" (empty
    // before the panel has popped in).
    std::string priceShown() const;
    const eng::Rect& getFireBox() const { return fireBox_; }

private:
    void buildButtons(eng::Armature* panel);
    // The next press is free when the day's free draw is still to be taken.
    static bool nextDrawIsFree();
    // Shows the price tag of a paid draw or the words of the free one, whichever holds now.
    void showPriceLook();
    void fireworks(eng::Vec2 at);
    // The end of the spin: fireworks and the award card for the prize already given.
    void showPrize();
    bool shopIsOpen() const;
    void wakeWhenShopCloses();

    eng::Armature* draw_ = nullptr;  // a child
    eng::RefPtr<eng::ParticleBatchNode> batch1_;
    eng::RefPtr<eng::ParticleBatchNode> batch2_;
    eng::Rect fireBox_;
    int prize_ = 0;
    int spins_ = 0;
    int step_ = 0;
    bool spinning_ = false;
    bool closed_ = false;
    bool priceKnown_ = false;
};
