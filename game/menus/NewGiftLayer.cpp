/*
 * Shows the gift panel, lets the player claim or leave, and turns a confirmed claim into an award
 * card. The buttons are built only once the panel's first movement completes. Pressing claim just
 * asks the host; checkClaim polls the stored "isNewGiftHave" flag and, once it is true, writes the
 * gift flags, closes the popup and adds the card to the node that held it. Leaving shares exitStep
 * with that path but writes none of the flags.
 */
#include "game/menus/NewGiftLayer.h"

#include "engine/armature/Armature.h"
#include "engine/scene/Menu.h"
#include "game/menus/ScenePrompt.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/screens/LanguageArt.h"
#include "game/shell/Motion.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/VisibleRect.h"

namespace {
UserDefaultEncrypt* store() { return UserDefaultEncrypt::sharedUserDefault(); }
constexpr const char* kCheckKey = "claimCheck";
}  // namespace

NewGiftLayer* NewGiftLayer::create() { return eng::createAutoreleased<NewGiftLayer>(); }

bool NewGiftLayer::init() {
    if (!initModal(-129, true, 0)) return false;
    PlatformInfo::showBannerAd();

    eng::Armature* panel = eng::Armature::create("popup_new");
    if (panel) {
        panel->setPosition(VisibleRect::center());
        keepClearOfBanner(panel);
        playForShow(panel, "popup_newgift1");
        panel->getAnimation()->setSpeedScale(0.8f);
        addLanguageDisplays(panel, "popup_newgift_title", "sprites-popup_newgift_title.png",
                            "sprites-popup_newgift_title_2.png", language_);
        addLanguageDisplays(panel, "text_newgift_2", "sprites-text_newgift_2.png", "sprites-text_newgift_2_2.png",
                            language_);
        addLanguageDisplays(panel, "btn_buy_word3", "sprites-btn_buy_word3.png", "sprites-btn_buy_word3_2.png",
                            language_);
        addChild(panel, 0);
        keepArmature(panel);
        panel->setMovementEventCallFunc([this](eng::Armature* a, eng::MovementEventType type, const std::string& id) {
            animationEvent(a, type, id);
        });
    } else {
        standAsideWithoutArt("popup_new");
    }
    // The key is what lets exitStep stop this poll by name.
    schedule([this](float dt) { checkClaim(dt); }, 0.f, kCheckKey);
    return true;
}

void NewGiftLayer::animationEvent(eng::Armature* armature, eng::MovementEventType type,
                                  const std::string& movement) {
    // The menu_ check keeps a repeated completion from installing a second set of buttons, and the
    // movement check ignores the end of "popup_newgift2", which is started below.
    if (type != eng::MovementEventType::Complete || movement != "popup_newgift1" || menu_) return;
    store()->setBoolForKey("isNewGiftHave", false);
    playForShow(armature, "popup_newgift2");
    armature->getAnimation()->setSpeedScale(0.6f);
    buildButtons(armature);
}

void NewGiftLayer::buildButtons(eng::Armature* panel) {
    const eng::Rect back = boneBox(panel, "btn_back");
    const eng::Rect claim = boneBox(panel, "btn_back_1");
    installMenu({makeBoneBoxButton(back, "btn_back", [this] { returnCallback(); }),
                 makeBoneBoxButton(claim, "btn_back_1", [this] { newgiftCallback(); })},
                -130, 0);
    addCloseFace(back, 5);
}

void NewGiftLayer::newgiftCallback() {
    PlatformInfo::hideBannerAd();
    PlatformInfo::buy10stars();
    // The popup closes on the next frame; a second press before then must not pay twice.
    if (menu_) menu_->setEnabled(false);
}

void NewGiftLayer::checkClaim(float) {
    if (!store()->getBoolForKey("isNewGiftHave", false)) return;
    // Cleared first, so one confirmation is handled once.
    store()->setBoolForKey("isNewGiftHave", false);
    store()->setBoolForKey("isNewGiftPopup", true);
    store()->setBoolForKey("popup_flag_gift", true);
    // Closing may drop the last other reference to the popup while this method is still running.
    eng::RefPtr<NewGiftLayer> keep(this);
    exitStep();
    // The 5 the player just got turn up on the award card, as every other reward does.
    eng::Node* under = getParent();
    closePopup();
    // The marker is written before the card is created, so it is already in place when create()
    // runs.
    getViveRazeManager()->setisDrawOrNot(ScenePrompt::kDailyGift);
    if (ScenePrompt* card = under ? ScenePrompt::create() : nullptr) under->addChild(card, 4);
}

void NewGiftLayer::returnCallback() {
    PlatformInfo::hideBannerAd();
    // exitStep still works on this object after closePopup, so a reference is held until the
    // method returns.
    eng::RefPtr<NewGiftLayer> keep(this);
    closePopup();
    exitStep();
}

// The back key can arrive before the first movement has ended, when there are no buttons yet, so
// menu_ may be null here.
void NewGiftLayer::exitStep() {
    unregisterFromTouchDispatcher();
    if (menu_) menu_->setEnabled(false);
    unschedule(kCheckKey);
}
