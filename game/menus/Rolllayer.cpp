#include "game/menus/Rolllayer.h"

#include <cstdlib>

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/menus/Buylayer.h"
#include "game/menus/PrizeTable.h"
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
const std::string kStepPrefix = "roll3_";

void setBoneOpacity(eng::Armature* armature, const char* bone, uint8_t opacity) {
    if (eng::Bone* b = armature ? armature->getBone(bone) : nullptr) b->setOpacity(opacity);
}
}  // namespace

Rolllayer* Rolllayer::create() { return eng::createAutoreleased<Rolllayer>(); }

bool Rolllayer::init() {
    if (!initModal(-129, false, 0)) return false;
    focus_.startOn("box_menu");
    // This backdrop is centred and a little larger than the other popups' so the slot
    // machine's glow never shows an edge.
    if (!getChildren().empty())
        if (auto* backdrop = dynamic_cast<eng::Sprite*>(getChildren().front())) {
            const eng::Rect visible = VisibleRect::getVisibleRect();
            const eng::Size size = backdrop->getContentSize();
            backdrop->setAnchorPoint({0.5f, 0.5f});
            backdrop->setPosition(VisibleRect::center());
            if (size.width > 0.f) backdrop->setScaleX(visible.size.width / size.width + 0.1f);
            if (size.height > 0.f) backdrop->setScaleY(visible.size.height / size.height + 0.1f);
        }
    PlatformInfo::showBannerAd();

    draw_ = eng::Armature::create("popup_draw1");
    if (draw_) {
        draw_->setPosition(VisibleRect::center());
        keepClearOfBanner(draw_);
        playForShow(draw_, "draw1");
        addLanguageDisplays(draw_, "text_draw_title", "sprites-text_draw_title.png", "sprites-text_draw_title_2.png",
                            language_);
        addLanguageDisplays(draw_, "free_word", "sprites-text_draw_free.png", "sprites-text_draw_free_2.png",
                            language_);
        // Neither the price nor the free words show until the panel has popped in.
        setBoneOpacity(draw_, "price_tag", 0);
        setBoneOpacity(draw_, "free_word", 0);
        addChild(draw_, 1);
        keepArmature(draw_);
        draw_->setMovementEventCallFunc([this](eng::Armature* a, eng::MovementEventType type, const std::string& id) {
            animationEvent(a, type, id);
        });
    } else {
        standAsideWithoutArt("popup_draw1");
    }
    spins_ = 0;
    batch1_ = eng::ParticleBatchNode::create("particles/popup1.png", 500);
    batch2_ = eng::ParticleBatchNode::create("particles/popup2.png", 500);
    if (batch1_) addChild(batch1_.get(), 2);
    if (batch2_) addChild(batch2_.get(), 2);
    return true;
}

void Rolllayer::fireworks(eng::Vec2 at) {
    if (reducedMotion()) return;
    const char* const files[2] = {"particles/popup1.plist", "particles/popup2.plist"};
    eng::ParticleBatchNode* batches[2] = {batch1_.get(), batch2_.get()};
    for (int i = 0; i < 2; ++i) {
        if (!batches[i]) continue;
        eng::ParticleSystem* burst = eng::ParticleSystem::create(files[i]);
        if (!burst) continue;
        burst->setPosition(at);
        burst->setAutoRemoveOnFinish(true);
        batches[i]->addChild(burst);
    }
}

void Rolllayer::animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement) {
    if (type != eng::MovementEventType::Complete || closed_) return;
    auto* animation = armature->getAnimation();
    if (movement == "draw1") {
        if (menu_) return;
        // The look tells what the button will do: before the first day change no key is
        // stored and the button draws for free, so the free look shows then too.
        playForShow(armature, nextDrawIsFree() ? "draw2" : "draw3");
        showPriceLook();
        buildButtons(armature);
    } else if (movement == "roll1") {
        animation->play("roll2");
    } else if (movement == "roll2") {
        if (spins_ > 5) {
            animation->play("roll3");
            spins_ = 0;
        } else {
            animation->play("roll2");
            ++spins_;
        }
    } else if (movement == "roll3") {
        step_ = 1;
        animation->play("roll3_1");
    } else if (movement.compare(0, kStepPrefix.size(), kStepPrefix) == 0 && movement.size() == kStepPrefix.size() + 1) {
        const int k = movement.back() - '0';
        if (k < 1 || k > 8) return;
        if (k == 8) {
            showPrize();
            return;
        }
        step_ = k + 1;
        if (step_ > prize_) showPrize();
        else animation->play(kStepPrefix + std::to_string(step_));
    }
}

bool Rolllayer::nextDrawIsFree() { return getViveRazeManager()->getIsFirstDraw() == 1; }

void Rolllayer::showPriceLook() {
    // Both rest visible in the art and no movement but their own pop-in touches them, so the
    // one shown here stays through the spin and after it.
    const bool free = nextDrawIsFree();
    setBoneOpacity(draw_, "price_tag", free ? 0 : 255);
    setBoneOpacity(draw_, "free_word", free ? 255 : 0);
    priceKnown_ = true;
}

std::string Rolllayer::priceShown() const {
    if (!priceKnown_ || !draw_) return {};
    const eng::Bone* tag = draw_->getBone("price_tag");
    return tag && tag->getOpacity() > 0 ? "paid" : "free";
}

void Rolllayer::buildButtons(eng::Armature* panel) {
    language_ = PlatformInfo::getLanguage();
    const eng::Rect back = boneBox(panel, "btn_back");
    const eng::Rect button = boneBox(panel, "box_menu");
    const eng::Rect title = boneBox(panel, "text_draw_title");
    fireBox_ = boneBox(panel, "box_fire");
    fireworks({title.midX(), title.midY()});

    eng::MenuItem* close = makeBoneBoxButton(back, "btn_back", [this] { returnCallback(); });
    eng::MenuItemImage* drawItem = eng::MenuItemImage::create(
        language_ + "/btn_draw_drawlayer.png", language_ + "/btn_draw_drawlayer_hl.png", [this](eng::Ref*) {
            drawCallback();
        });
    if (drawItem) {
        drawItem->setName("box_menu");
        fitNodeToBox(drawItem, button);
    }
    installMenu({close, drawItem}, -131, 2);

    addCloseFace(back, 1);
}

bool Rolllayer::shopIsOpen() const {
    for (eng::Node* child : getChildren())
        if (auto* shop = dynamic_cast<Buylayer*>(child))
            if (shop->isPopupOpen()) return true;
    return false;
}

void Rolllayer::drawCallback() {
    if (spinning_ || shopIsOpen()) return;
    ViveRazeManager* progress = getViveRazeManager();
    if (progress->getIsFirstDraw() != 1) {
        if (progress->getNumBombs() < kPrice) {
            if (progress->getAwardWatched() == 1) return;
            if (navigator().shop(this, ShopOpener::Bomb)) {
                // The draw's buttons come before the shop's in the touch order; while the
                // shop is up they must let its taps through.
                if (menu_) menu_->setEnabled(false);
                schedule([this](float) { wakeWhenShopCloses(); }, 0.f, "shopWatch");
            }
            return;
        }
        progress->setNumBombs(progress->getNumBombs() - kPrice);
    }
    if (draw_) draw_->getAnimation()->play("roll1");
    prize_ = prizeForRoll(lrand48() % 1000).number;
    // Decided, charged and given in this one press; the slots only show it. They take
    // seconds, stand still in the background, and a phone may end the game meanwhile: that
    // must cost the player neither the price nor the prize, nor give a free draw twice.
    progress->setIsFirstDraw(0);
    progress->setItemDrawed(prize_);
    grantPrize(prize_);
    spins_ = 0;
    onCloseTouch();
    // Without the slot art nothing would ever reach the prize; show it at once.
    if (!draw_) showPrize();
}

void Rolllayer::returnCallback() {
    if (spinning_ || shopIsOpen()) return;
    PlatformInfo::hideBannerAd();
    // Always in place: the draw is opened from the main menu only. An "itemLabel" of 1 here
    // is left from a shop the continue offer opened earlier, and rebuilding the menu for it
    // would offer a declined gift again and reset the once-a-visit ad limit.
    unregisterFromTouchDispatcher();
    setKeypadEnabled(false);
    closed_ = true;
    menu_ = nullptr;
    draw_ = nullptr;
    armatures_.clear();
    batch1_.reset();
    batch2_.reset();
    removeAllChildrenWithCleanup(true);
}

void Rolllayer::wakeWhenShopCloses() {
    if (shopIsOpen()) return;
    unschedule("shopWatch");
    if (menu_ && !spinning_) menu_->setEnabled(true);
}

void Rolllayer::onCloseTouch() {
    spinning_ = true;
    if (menu_) menu_->setEnabled(false);
}

void Rolllayer::onOpenTouch() {
    spinning_ = false;
    if (menu_) menu_->setEnabled(true);
}

void Rolllayer::showPrize() {
    onOpenTouch();
    fireworks({fireBox_.midX(), fireBox_.midY()});
    ViveRazeManager* progress = getViveRazeManager();
    // The tag under the button now tells the price of the next press.
    showPriceLook();
    progress->setisDrawOrNot(ScenePrompt::kDrawPrize);
    if (ScenePrompt* card = ScenePrompt::create()) addChild(card, 4);
}
