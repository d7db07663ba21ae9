/*
 * Runs the pause popup from its entrance to one of three ways out: go on, restart or main menu.
 * initPause shows the panel and starts its entrance movement; the end of that movement triggers
 * the building of the real buttons, which call the exit callbacks. Without panel art, plain
 * buttons are installed at once and lead to the same callbacks. Those share leaving_, so the first
 * exit taken shuts out the others.
 */
#include "game/screens/PausePopupCore.h"

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/access/Accessibility.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/screens/LanguageArt.h"
#include "game/shell/Motion.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/VisibleRect.h"

bool PausePopupCore::initPause() {
    if (!initModal(-128, true, 4)) return false;
    // A pause is most often left by going on.
    focus_.startOn("box_goon_game");
    speak("paused");
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isBuyOver", true);

    eng::Armature* panel = eng::Armature::create("popup_pause");
    PlatformInfo::showBannerAd();
    PlatformInfo::showAd();
    if (!panel) {
        // The priority -129 puts the menu ahead of the popup's own catch-all at -128, which would
        // otherwise claim the touches first.
        installPlainButtons({{"btn_back", "continue", [this] { returnCallback(); }},
                             {"btn_back_2", "restart", [this] { restartCallback(); }},
                             {"btn_back_3", "menu", [this] { mainsceneCallback(); }}},
                            -129, 4);
        return true;
    }
    panel->setPosition(VisibleRect::center());
    // Has to follow setPosition, because the lift is worked out from the panel's bounding box
    // where it stands.
    keepClearOfBanner(panel);
    playForShow(panel, "pause1");
    addLanguageDisplays(panel, "popup_pause_title", "sprites-popup_pause_title.png",
                        "sprites-popup_pause_title_2.png", language_);
    addLanguageDisplays(panel, "btn_buy_word5", "sprites-btn_buy_word5.png", "sprites-btn_buy_word5_2.png",
                        language_);
    addLanguageDisplays(panel, "btn_buy_word4", "sprites-btn_buy_word4.png", "sprites-btn_buy_word4_2.png",
                        language_);
    addChild(panel, 4);
    keepArmature(panel);
    // The buttons wait for the end of "pause1" because their boxes are measured from the panel's
    // bones, which are still moving until then.
    panel->setMovementEventCallFunc(
        [this](eng::Armature* a, eng::MovementEventType type, const std::string& id) { animationEvent(a, type, id); });
    return true;
}

void PausePopupCore::animationEvent(eng::Armature* armature, eng::MovementEventType type,
                                    const std::string& movement) {
    // A menu that already exists means the buttons are built, so a repeated completion does not
    // add a second set.
    if (type != eng::MovementEventType::Complete || movement != "pause1" || menu_) return;
    buildButtons(armature);
}

void PausePopupCore::buildButtons(eng::Armature* panel) {
    const eng::Rect back = boneBox(panel, "btn_back");
    const eng::Rect goon = boneBox(panel, "box_goon_game");
    const eng::Rect restart = boneBox(panel, "btn_back_2");
    const eng::Rect menu = boneBox(panel, "btn_back_3");
    installMenu({makeBoneBoxButton(back, "btn_back", [this] { returnCallback(); }),
                 makeBoneBoxButton(goon, "box_goon_game", [this] { goonCallback(); }),
                 makeBoneBoxButton(restart, "btn_back_2", [this] { restartCallback(); }),
                 makeBoneBoxButton(menu, "btn_back_3", [this] { mainsceneCallback(); })},
                -129, 4);

    if (eng::Armature* gift = eng::Armature::create("arma_gift")) {
        gift->setPosition({goon.midX(), goon.midY()});
        const float width = gift->getContentSize().width;
        // Scales the gift to the width of the go-on box: art 200 wide over a box 100 wide gets
        // 0.5. The check avoids dividing by zero.
        if (width > 0.f) gift->setScale(goon.size.width / width);
        if (eng::Bone* box = gift->getBone("gift_box_bone")) {
            const char* faces[] = {"sprites-everydaygiftbox.png", "sprites-gift_box_bone.png",
                                   "sprites-btn_continue.png"};
            for (int i = 0; i < 3; ++i)
                if (auto* frame = eng::SpriteFrameCache::instance().getSpriteFrame(faces[i])) box->addDisplay(frame, i);
            // Slot 2 is the continue picture; a count of two or less means it is not there, and
            // the box keeps its current display.
            if (box->getDisplayCount() > 2) box->changeDisplayByIndex(2, true);
        }
        if (eng::Bone* word = gift->getBone("main_word_newgift")) word->setOpacity(0);
        gift->getAnimation()->setSpeedScale(0.5f);
        playForShow(gift, "appear1");
        addChild(gift, 5);
        keepArmature(gift);
    }
    addCloseFace(back, 5);
}

void PausePopupCore::goonCallback() {
    if (leaving_) return;
    leaving_ = true;
    PlatformInfo::hideBannerAd();
    onGoOn();
    // Index 0 is the panel and index 1 the gift, if it was built. The list is shorter when the
    // player goes on before the buttons exist or when the panel art is missing, hence the size
    // check.
    if (armatures_.size() > 1) playForShow(armatures_[1].get(), "click2");
    closePopup();
}

void PausePopupCore::returnCallback() { goonCallback(); }

void PausePopupCore::restartCallback() {
    if (leaving_) return;
    // Set before restartGame, so a second press arriving while the new screen is being built does
    // nothing.
    leaving_ = true;
    PlatformInfo::hideBannerAd();
    restartGame();
}

// Unlike the other exits, this one sets leaving_ last, from whether the popup really closed. That
// write comes after closePopup, so it relies on the popup living to the end of the frame.
void PausePopupCore::mainsceneCallback() {
    if (leaving_) return;
    PlatformInfo::hideBannerAd();
    // Saving comes before the menu is asked for, so the data is written even when the popup ends
    // up staying.
    getViveRazeManager()->SaveDataToLocal();
    // Without a menu to go to the popup stays, and may be left another way.
    leaving_ = leaveToMainMenu();
}
