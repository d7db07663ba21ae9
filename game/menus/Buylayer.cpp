/*
 * Puts up a panel whose entrance movement must finish before its two buttons exist, and from then
 * on polls the stored outcome flag each frame. The watch button only asks the host for an ad; the
 * answer comes back through "isBuyOver" and the progress manager's finished value, and
 * checkAdOutcome turns it into a restart, an award card or a plain close. Which one it is depends
 * on the opener code read in init. exitStep stops the poll and runs again from onExit, so it has
 * to bear repeated calls.
 */
#include "game/menus/Buylayer.h"

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "game/access/Accessibility.h"
#include "game/menus/ScenePrompt.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/screens/LanguageArt.h"
#include "game/shell/Motion.h"
#include "game/shell/Navigator.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/VisibleRect.h"

namespace {
UserDefaultEncrypt* store() { return UserDefaultEncrypt::sharedUserDefault(); }
constexpr const char* kCheckKey = "adOutcome";
}  // namespace

Buylayer* Buylayer::create() { return eng::createAutoreleased<Buylayer>(); }

bool Buylayer::init() {
    if (!initModal(-128, false, 4)) return false;
    setTag(kTag);
    // The opener wrote who it is just before building the shop. Read once here: a value
    // left by an earlier shop's opener must not decide what this one's close does.
    opener_ = store()->getIntegerForKey("itemLabel", 0);
    speak("shop_open", {std::to_string(getViveRazeManager()->getNumBombs())});
    // An outcome that arrived while no shop was open belongs to nobody.
    store()->setBoolForKey("isBuyOver", true);
    PlatformInfo::showBannerAd();

    eng::Armature* panel = eng::Armature::create("popup_buy");
    // Still a success: buttons and poll are set up from the panel's movement event, so without the
    // panel neither starts and the back key is the way out.
    if (!panel) {
        standAsideWithoutArt("popup_buy");
        return true;
    }
    panel->setPosition(VisibleRect::center());
    keepClearOfBanner(panel);
    playForShow(panel, "popup_buy1");
    panel->getAnimation()->setSpeedScale(0.8f);
    addLanguageDisplays(panel, "popup_buy_title", "sprites-popup_buy_title.png", "sprites-popup_buy_title_2.png",
                        language_);
    addLanguageDisplays(panel, "bestow_big_word", "sprites-bestow_big_word.png", "sprites-bestow_big_word_2.png",
                        language_);
    addLanguageDisplays(panel, "btn_buy_word2", "sprites-btn_buy_word2.png", "sprites-btn_buy_word2_2.png", language_);
    addLanguageDisplays(panel, "text_tip_buy", "sprites-text_tip_buy.png", "sprites-text_tip_buy_2.png", language_);
    addChild(panel, 4);
    keepArmature(panel);
    panel->setMovementEventCallFunc(
        [this](eng::Armature* a, eng::MovementEventType type, const std::string& id) { animationEvent(a, type, id); });
    return true;
}

void Buylayer::animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement) {
    // menu_ doubles as the mark that the buttons are built, and closed_ keeps a late event from
    // refilling an emptied shop.
    if (type != eng::MovementEventType::Complete || movement != "popup_buy1" || menu_ || closed_) return;
    playForShow(armature, "popup_buy2");
    buildButtons(armature);
}

void Buylayer::buildButtons(eng::Armature* panel) {
    const eng::Rect back = boneBox(panel, "btn_back");
    const eng::Rect watch = boneBox(panel, "btn_back_1");
    installMenu({makeBoneBoxButton(back, "btn_back", [this] { returnCallback(); }),
                 makeBoneBoxButton(watch, "btn_back_1", [this] { buyCallback(); })},
                -129, 4);
    checking_ = true;
    schedule([this](float dt) { checkAdOutcome(dt); }, 0.f, kCheckKey);
    addCloseFace(back, 4);
}

// The shop stays up while the ad runs; a later poll picks up the result.
void Buylayer::buyCallback() {
    PlatformInfo::hideBannerAd();
    PlatformInfo::showAwardAd();
}

void Buylayer::returnCallback() {
    PlatformInfo::hideBannerAd();
    if (opener_ == kFromContinue) backToMenu();
    else closeInPlace();
}

void Buylayer::backToMenu() {
    // Keeps the object alive until the method returns, since closePopup may drop the last other
    // reference.
    eng::RefPtr<Buylayer> keep(this);
    closePopup();
    navigator().mainMenu();
}

// A stored false means an outcome is waiting; a missing key reads as none. The flag and the
// finished value are both reset before acting, so one outcome is handled once. A finished value of
// 1 pays off, and any other value leaves the shop the way its close button would.
void Buylayer::checkAdOutcome(float) {
    if (store()->getBoolForKey("isBuyOver", true)) return;
    store()->setBoolForKey("isBuyOver", true);
    ViveRazeManager* progress = getViveRazeManager();
    const int finished = progress->getisAdFinished();
    progress->setisAdFinished(0);

    if (finished == 1) {
        if (opener_ == kFromContinue) {
            // The 50 are already in; the restart takes the continue's price out of them.
            navigator().continuedLevel();
            return;
        }
        progress->setisDrawOrNot(3);
        eng::RefPtr<Buylayer> keep(this);
        // The card hangs on the running scene, not on this layer, so it outlives the closing
        // below.
        if (eng::Scene* running = eng::Director::instance().getRunningScene())
            if (ScenePrompt* card = ScenePrompt::create()) running->addChild(card, 4);
        exitStep();
        closePopup();
        return;
    }
    if (opener_ == kFromContinue) backToMenu();
    else closeInPlace();
}

void Buylayer::exitStep() {
    unregisterFromTouchDispatcher();
    setKeypadEnabled(false);
    if (menu_) menu_->setEnabled(false);
    unschedule(kCheckKey);
    checking_ = false;
    getViveRazeManager()->setGameoverlayerEnabled(false);
}

void Buylayer::closeInPlace() {
    exitStep();
    // The layer stays attached, empty and deaf, so its opener need not know it closed.
    closed_ = true;
    // Cleared only after exitStep, which still needs the pointer to disable the menu, and before
    // the children are removed.
    menu_ = nullptr;
    armatures_.clear();
    removeAllChildrenWithCleanup(true);
}

void Buylayer::onExit() {
    exitStep();
    ModalPopup::onExit();
}
