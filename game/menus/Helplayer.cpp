/*
 * Shows the help panel in two stages: "popuphelp1" plays first, and its completion starts
 * "popuphelp3" at a slower speed and adds the close button. The button and the back key share one
 * closing path, so the page can be left before the button exists. Without the panel art a plain
 * close button is installed at once.
 */
#include "game/menus/Helplayer.h"

#include "engine/armature/Armature.h"
#include "engine/scene/Menu.h"
#include "game/access/Accessibility.h"
#include "game/screens/BoneBox.h"
#include "game/screens/LanguageArt.h"
#include "game/shell/Motion.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/VisibleRect.h"

namespace {
// The tips the art has; there were never a third or a seventh.
const char* const kLanguageBones[] = {"popup_help_title", "tips1", "tips2", "tips4", "tips5", "tips6", "tips8"};
}  // namespace

Helplayer* Helplayer::create() { return eng::createAutoreleased<Helplayer>(); }

bool Helplayer::init() {
    if (!initModal(-129, true, 0)) return false;
    PlatformInfo::showBannerAd();
    speak("help_open");

    panel_ = eng::Armature::create("popup_help");
    if (!panel_) {
        installPlainButtons({{"btn_back", "close", [this] { returnCallback(); }}}, -130, 0);
        return true;
    }
    panel_->setPosition(VisibleRect::center());
    keepClearOfBanner(panel_);
    playForShow(panel_, "popuphelp1");
    panel_->getAnimation()->setSpeedScale(0.8f);
    // Each name gives two frames: "tips1" becomes sprites-tips1.png and sprites-tips1_2.png,
    // handed over together with the language.
    for (const char* bone : kLanguageBones) {
        const std::string name = std::string("sprites-") + bone;
        addLanguageDisplays(panel_, bone, name + ".png", name + "_2.png", language_);
    }
    addChild(panel_, 0);
    keepArmature(panel_);
    panel_->setMovementEventCallFunc(
        [this](eng::Armature* a, eng::MovementEventType type, const std::string& id) { animationEvent(a, type, id); });
    return true;
}

void Helplayer::animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement) {
    // A set menu_ means the button exists, so a repeated completion cannot build a second one.
    if (type != eng::MovementEventType::Complete || movement != "popuphelp1" || menu_) return;
    playForShow(armature, "popuphelp3");
    armature->getAnimation()->setSpeedScale(0.5f);
    buildButton(armature);
}

void Helplayer::buildButton(eng::Armature* panel) {
    const eng::Rect back = boneBox(panel, "btn_back");
    installMenu({makeBoneBoxButton(back, "btn_back", [this] { returnCallback(); })}, -130, 0);
    addCloseFace(back, 0);
}

void Helplayer::onBackKey() {
    PlatformInfo::hideBannerAd();
    // The lines after closePopup still use members, so this reference must hold the layer until
    // the end.
    eng::RefPtr<Helplayer> keep(this);
    closePopup();
    unregisterFromTouchDispatcher();
    if (menu_) menu_->setEnabled(false);
}

void Helplayer::returnCallback() {
    PlatformInfo::hideBannerAd();
    onBackKey();
}
