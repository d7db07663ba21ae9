/*
 * Plays two armatures side by side: a panel whose "award" movement closes the popup when it
 * completes, and a card that plays "close2" and then turns to a face. The face is picked only when
 * "close2" completes, from the marker and drawn prize held by the progress manager, so both must
 * be set by then. The card's own movements never close the popup.
 */
#include "game/menus/ScenePrompt.h"

#include "engine/armature/Armature.h"
#include "engine/scene/Sprite.h"
#include "game/menus/PrizeTable.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/shell/VisibleRect.h"

ScenePrompt* ScenePrompt::create() { return eng::createAutoreleased<ScenePrompt>(); }

bool ScenePrompt::init() {
    // Above the draw (-129, -131) and the shop (-128, -129): nothing else reacts while the
    // card turns.
    if (!initModal(-133, false, 4)) return false;
    // The card's backdrop covers the visible area exactly; the popups' over-size would make
    // it darker at the edges where it overlaps theirs.
    if (!getChildren().empty())
        if (auto* backdrop = dynamic_cast<eng::Sprite*>(getChildren().front())) {
            // This runs before the panel and card are added, so the front child comes from
            // initModal. A view 640 wide over an image 320 wide gives a scale of 2; a zero size is
            // skipped because it would be a division by zero.
            const eng::Rect visible = VisibleRect::getVisibleRect();
            const eng::Size size = backdrop->getContentSize();
            if (size.width > 0.f) backdrop->setScaleX(visible.size.width / size.width);
            if (size.height > 0.f) backdrop->setScaleY(visible.size.height / size.height);
        }

    eng::Armature* panel = eng::Armature::create("popup_award");
    if (!panel) {
        // Without the panel nothing would ever end the card; it must not block the game.
        scheduleOnce([this](float) { closePopup(); }, 0.f, "noArt");
        return true;
    }
    panel->setPosition(VisibleRect::center());
    addChild(panel, 4);
    keepArmature(panel);
    panel->getAnimation()->setSpeedScale(0.6f);
    panel->getAnimation()->play("award");
    panel->setMovementEventCallFunc(
        [this](eng::Armature* a, eng::MovementEventType type, const std::string& id) { animationEvent(a, type, id); });

    // The card is a child of the popup, not of the panel, so it is fitted to the box once here.
    const eng::Rect box = boneBox(panel, "box_card");
    card_ = eng::Armature::create("arma_card");
    // Without the card the panel still plays and ends the popup.
    if (!card_) return true;
    fitNodeToBox(card_, box);
    addChild(card_, 4);
    keepArmature(card_);
    card_->getAnimation()->setSpeedScale(0.6f);
    card_->getAnimation()->play("close2");
    card_->setMovementEventCallFunc([this](eng::Armature* a, eng::MovementEventType type, const std::string& id) {
        animationEvent_card(a, type, id);
    });
    return true;
}

void ScenePrompt::animationEvent(eng::Armature*, eng::MovementEventType type, const std::string& movement) {
    if (type == eng::MovementEventType::Complete && movement == "award") closePopup();
}

void ScenePrompt::animationEvent_card(eng::Armature* armature, eng::MovementEventType type,
                                      const std::string& movement) {
    // The face movements report here too; without this test their end would start a face again.
    if (type != eng::MovementEventType::Complete || movement != "close2") return;
    ViveRazeManager* progress = getViveRazeManager();
    // A marker other than these three starts no face.
    const int marker = progress->getisDrawOrNot();
    if (marker == kDrawPrize) armature->getAnimation()->play(cardFaceFor(progress->getItemDrawed()));
    else if (marker == kDailyGift) armature->getAnimation()->play(cardFaceFor(kGiftPrize));
    else if (marker == kAdReward) armature->getAnimation()->play("open2");
}
