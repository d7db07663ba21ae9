/*
 * Runs the popup that offers a lost level again for a price in bombs. init plays the panel's
 * opening movement, and its completion leads through animationEvent to buildButtons, which adds
 * the buttons, the countdown and the best-found line. Continuing pays and restarts the level, or
 * with too few bombs goes to the main menu or the shop; giving up goes to the main menu. The
 * gameoverlayerEnabled flag in ViveRazeManager is shared with the board, so the order in which
 * each path closes the popup and sets the flag matters.
 */
#include "game/classic/Gameoverlayer.h"

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/access/Accessibility.h"
#include "game/board/Tessel.h"
#include "game/classic/ClassicStart.h"
#include "game/classic/GameSceneLayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/screens/BoxLabels.h"
#include "game/screens/LanguageArt.h"
#include "game/shell/Motion.h"
#include "game/shell/Navigator.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/VisibleRect.h"

Gameoverlayer* Gameoverlayer::create() { return eng::createAutoreleased<Gameoverlayer>(); }

bool Gameoverlayer::init() {
    if (!initModal(-128, true, 4)) return false;
    PlatformInfo::showBannerAd();
    // Has to agree with the "5" that buildButtons writes, since the label is set there before the
    // first tick.
    countdown_ = 5;
    speak("continue_offer", {std::to_string(kContinuePrice), std::to_string(getViveRazeManager()->getNumBombs())});

    eng::Armature* panel = eng::Armature::create("popup_goon");
    // Without the panel there is no movement to wait for, so the buttons go in at once and init
    // still succeeds. This form has no countdown and no best-found line.
    if (!panel) {
        // Despite the names, btn_back_1 continues and btn_back gives up, here and in buildButtons.
        installPlainButtons({{"btn_back_1", "continue", [this] { goonCallback(); }},
                             {"btn_back", "give up", [this] { returnCallback(); }}},
                            -129, 4);
        return true;
    }
    panel->setPosition(VisibleRect::center());
    keepClearOfBanner(panel);
    panel->getAnimation()->setSpeedScale(0.8f);
    playForShow(panel, "popup_goon1");
    addLanguageDisplays(panel, "text_popupover_1", "sprites-text_popupover_1.png", "sprites-text_popupbuy_1_2.png",
                        language_);
    addLanguageDisplays(panel, "text_popupover_2", "sprites-text_popupover_2.png", "sprites-text_popupover_2_2.png",
                        language_);
    addLanguageDisplays(panel, "text_popupover_3", "sprites-text_popupover_3.png", "sprites-text_popupover_3_2.png",
                        language_);
    addLanguageDisplays(panel, "btn_buy_word1", "sprites-btn_buy_word1.png", "sprites-btn_buy_word1_2.png", language_);
    addChild(panel, 4);
    keepArmature(panel);
    panel->setMovementEventCallFunc(
        [this](eng::Armature* a, eng::MovementEventType type, const std::string& id) { animationEvent(a, type, id); });
    return true;
}

void Gameoverlayer::animationEvent(eng::Armature* armature, eng::MovementEventType type,
                                   const std::string& movement) {
    // Only the end of the opening movement builds the buttons. The check on menu_ keeps a repeated
    // completion from installing a second set.
    if (type != eng::MovementEventType::Complete || movement != "popup_goon1" || menu_) return;
    playForShow(armature, "popup_goon2");
    buildButtons(armature);
}

void Gameoverlayer::buildButtons(eng::Armature* panel) {
    const eng::Rect back = boneBox(panel, "btn_back");
    const eng::Rect goon = boneBox(panel, "btn_back_1");
    const eng::Rect seconds = boneBox(panel, "box_sec");
    installMenu({makeBoneBoxButton(back, "btn_back", [this] { returnCallback(); }),
                 makeBoneBoxButton(goon, "btn_back_1", [this] { goonCallback(); })},
                -129, 4);
    countdownLabel_ = addLabelOverBox(this, "yellow_num.fnt", seconds, 1.5f, 4, "countdown");
    if (countdownLabel_) countdownLabel_->setString("5");
    schedule([this](float dt) { tick(dt); }, 1.0f, "countdown");
    addCloseFace(back, 5);
    if (GameSceneLayer* screen = classicScreen())
        screen->bestFoundLine().joinPopup(this, boneBox(panel, "box_best_found"));
}

// One second after the buttons appear the label goes from 5 to 4, and the fifth tick shows 0.
// Later ticks return early, so the label stays at 0; running out makes no choice for the player.
void Gameoverlayer::tick(float) {
    --countdown_;
    if (countdown_ < 0) return;
    if (countdownLabel_) countdownLabel_->setString(std::to_string(countdown_));
}

// Searches the running scene by tag, so it finds the screen beneath this popup. Null means no
// scene, no child with that tag, or a child of another type.
GameSceneLayer* Gameoverlayer::classicScreen() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    return scene ? dynamic_cast<GameSceneLayer*>(scene->getChildByTag(GameSceneLayer::kTag)) : nullptr;
}

bool Gameoverlayer::continueLevel() {
    ViveRazeManager* progress = getViveRazeManager();
    progress->setGameoverlayerEnabled(false);
    // Has to come before dealToCome below, which is passed getScore(). A level begun at 1,000 and
    // lost at 1,470 is saved to start again from 1,000.
    progress->setScore(progress->getLevelStartScore());
    // Paid and saved in this one frame: the level again from its start, on a deal drawn now,
    // so a game ended during the intro comes back to it with the price paid once.
    progress->saveDealToCome(Tessel::dealToCome(progress->getLevel(), progress->getScore()));
    GameSceneLayer* next = showClassicScreen();
    // The price is taken through the new screen, so nothing is deducted when that screen could not
    // be built.
    if (next) next->setBombNum(next->getBombNum() - kContinuePrice);
    return next != nullptr;
}

void Gameoverlayer::goonCallback() {
    GameSceneLayer* screen = classicScreen();
    if (!screen) {
        eng::logLine("continue: no classic screen under the popup");
        return;
    }
    ViveRazeManager* progress = getViveRazeManager();
    // Holding exactly the price is enough. Below it, getAwardWatched() decides between leaving for
    // the main menu and opening the shop.
    if (screen->getBombNum() >= kContinuePrice) {
        PlatformInfo::hideBannerAd();
        continueLevel();
        return;
    }
    if (progress->getAwardWatched()) {
        PlatformInfo::hideBannerAd();
        if (leaveToMainMenu()) progress->setGameoverlayerEnabled(false);
        return;
    }
    PlatformInfo::hideBannerAd();
    // closePopup may drop the last reference to this popup while its own button callback is still
    // running; keep holds it until the function returns.
    eng::RefPtr<Gameoverlayer> keep(this);
    closePopup();
    // onExit clears this flag, so it is set after closePopup; set earlier, it would be wiped when
    // the popup leaves the stage.
    progress->setGameoverlayerEnabled(true);
    // Without a shop the board offers the continue again on its next tick rather than leaving
    // a finished board with no way on.
    if (!navigator().shop(screen, ShopOpener::ContinueOffer)) progress->setGameoverlayerEnabled(false);
}

void Gameoverlayer::returnCallback() {
    PlatformInfo::hideBannerAd();
    // The flag is cleared here only if leaving worked; otherwise the popup is still up and the
    // flag stays as it was.
    if (leaveToMainMenu()) getViveRazeManager()->setGameoverlayerEnabled(false);
}

// Clears the flag however the popup is removed, so it cannot stay set because a path forgot it.
// The shop path sets it again afterwards.
void Gameoverlayer::onExit() {
    ModalPopup::onExit();
    getViveRazeManager()->setGameoverlayerEnabled(false);
}
