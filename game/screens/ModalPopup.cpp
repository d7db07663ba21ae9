#include "game/screens/ModalPopup.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/core/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Label.h"
#include "game/screens/BoneBox.h"
#include "game/screens/BoxLabels.h"
#include "game/screens/LanguageArt.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/Navigator.h"
#include "game/shell/BannerStrip.h"
#include "game/shell/StateDump.h"
#include "game/shell/VisibleRect.h"

bool ModalPopup::initModal(int priority, bool backKey, int backgroundZ) {
    if (!eng::Layer::init()) return false;
    setTouchMode(eng::TouchMode::OneByOne);
    setTouchPriority(priority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    if (backKey) setKeypadEnabled(true);

    const eng::Rect visible = VisibleRect::getVisibleRect();
    if (eng::Sprite* background = eng::Sprite::create("popup_bg.png")) {
        background->setAnchorPoint({0.f, 0.f});
        background->setPosition(visible.origin);
        const eng::Size size = background->getContentSize();
        // A little over-sized so no edge of the screen shows through on odd aspect ratios.
        if (size.width > 0.f) background->setScaleX(visible.size.width / size.width + 0.05f);
        if (size.height > 0.f) background->setScaleY(visible.size.height / size.height + 0.05f);
        addChild(background, backgroundZ);
    }
    language_ = PlatformInfo::getLanguage();
    focus_.attach(this, this);
    // The panel's own offer (continue, watch, claim) where it has one, not its close button.
    focus_.startOn("btn_back_1");
    return true;
}

bool ModalPopup::onTouchBegan(eng::Touch*) { return true; }

void ModalPopup::onTouchEnded(eng::Touch* touch) {
    // The hit test of the popup's armatures takes no action: the buttons work through the menu.
    for (const auto& armature : armatures_) (void)getBoneArray(armature.get(), touch->getLocation());
}

// Null items are dropped first, so callers can pass the results of button makers unchecked. menu_
// also tells a derived popup that its buttons already exist.
eng::Menu* ModalPopup::installMenu(const std::vector<eng::MenuItem*>& items, int priority, int z) {
    std::vector<eng::MenuItem*> present;
    for (eng::MenuItem* item : items)
        if (item) present.push_back(item);
    menu_ = eng::Menu::createWithArray(present);
    if (!menu_) return nullptr;
    menu_->setPosition({0.f, 0.f});
    menu_->setHandlerPriority(priority);
    addChild(menu_, z);
    return menu_;
}

eng::Menu* ModalPopup::installPlainButtons(const std::vector<PlainButton>& buttons, int priority, int z) {
    constexpr float kWidth = 320.f, kHeight = 96.f, kGap = 24.f;
    const eng::Vec2 centre = VisibleRect::center();
    // Centres the column on the screen: three buttons, 120 apart, stand at +120, 0 and -120 from
    // the centre. The first in the list is the top one.
    const float top = centre.y + (static_cast<float>(buttons.size()) - 1.f) * (kHeight + kGap) * 0.5f;
    std::vector<eng::MenuItem*> items;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const float y = top - static_cast<float>(i) * (kHeight + kGap);
        const eng::Rect box(centre.x - kWidth * 0.5f, y - kHeight * 0.5f, kWidth, kHeight);
        // The word goes on the popup itself at z + 1, while the menu with the button is added at
        // z, so the word is drawn over it.
        items.push_back(makeBoneBoxButton(box, buttons[i].name, buttons[i].press));
        // The tips font is the one with letters; a word it cannot draw leaves the button bare.
        if (eng::Label* word = addLabelOverBox(this, "en/font1.fnt", box, 1.2f, z + 1, ""))
            word->setString(buttons[i].word);
    }
    return installMenu(items, priority, z);
}

void ModalPopup::keepClearOfBanner(eng::Armature* panel) {
    // A host that never shows a banner gives its strip back to the panel.
    if (!panel || !PlatformInfo::hasBannerAd()) return;
    constexpr float kGap = 6.f;
    const eng::Rect visible = VisibleRect::getVisibleRect();
    const eng::Rect panelBox = panel->boundingBox();
    const float needed = bannerStrip(visible).maxY() + kGap - panelBox.minY();
    const float room = visible.maxY() - panelBox.maxY();
    const float lift = std::max(0.f, std::min(needed, room));
    if (lift > 0.f) panel->setPositionY(panel->getPositionY() + lift);
}

// The list holds a reference to the armature. Adding it to the scene is a separate step left to
// the caller.
void ModalPopup::keepArmature(eng::Armature* armature) {
    if (armature) armatures_.emplace_back(armature);
}

void ModalPopup::addCloseFace(const eng::Rect& backBox, int z) {
    if (eng::Armature* close = makeFaceButtonArmature(backBox, kFaceClose)) {
        addChild(close, z);
        keepArmature(close);
    }
}

void ModalPopup::standAsideWithoutArt(const char* panel) {
    eng::logLine("%s: no \"%s\" in the art; the popup lets touches through and closes with the back key",
                 StateDump::className(this).c_str(), panel);
    // Undoes the touch handling that initModal switched on, so it has to come later. The back key
    // is turned on even if initModal was called without it.
    setTouchEnabled(false);
    setKeypadEnabled(true);
}

void ModalPopup::closePopup() {
    // The parent test makes a second close do nothing.
    if (getParent()) removeFromParentAndCleanup(true);
}

bool ModalPopup::leaveToMainMenu() {
    // The menu is asked for first (it comes with the next frame): closing without one would
    // strand the player.
    if (!navigator().mainMenu()) return false;
    closePopup();
    return true;
}

void ModalPopup::onExit() {
    unregisterFromTouchDispatcher();
    eng::Layer::onExit();
}
