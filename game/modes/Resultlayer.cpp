#include "game/modes/Resultlayer.h"

#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/access/Accessibility.h"
#include "game/access/Spoken.h"
#include "game/modes/ModeOutcome.h"
#include "game/modes/ModeStart.h"
#include "game/modes/TesselTime.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/screens/BoxLabels.h"
#include "game/screens/LanguageArt.h"
#include "game/screens/TallLayout.h"
#include "game/screens/TextFit.h"
#include "game/screens/TipsTable.h"
#include "game/shell/DesignFit.h"
#include "game/shell/Motion.h"
#include "game/shell/Navigator.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/VisibleRect.h"

namespace {
// The balance's size when it fits its box.
constexpr float kCurrencyScale = 1.2f;

// Where the buttons go when the panel is missing from the art: three boxes across the lower
// part of the screen, so there is always a way on.
eng::Rect fallbackBox(int index) {
    const eng::Rect visible = VisibleRect::getVisibleRect();
    const float width = visible.size.width / 3.f;
    return eng::Rect(visible.minX() + width * static_cast<float>(index), visible.minY() + visible.size.height * 0.1f,
                     width, visible.size.height * 0.15f);
}
}  // namespace

Resultlayer* Resultlayer::create(int bestBefore) { return eng::createAutoreleased<Resultlayer>(bestBefore); }

eng::Scene* Resultlayer::scene(int bestBefore) { return sceneHolding(create(bestBefore)); }

int Resultlayer::rewardCount(int score) {
    return score <= 0 ? 0 : std::min(score / kPointsPerReward, kMaxRewards);
}

void Resultlayer::speakOutcome() const {
    const std::string mode = Spoken::words().line(mode_ == TesselTime::kGameClass ? "mode_time" : "mode_step");
    speak("result", {mode, std::to_string(score_), std::to_string(rewards_)});
    if (newBest_) speak("result_best");
}

bool Resultlayer::init(int bestBefore) {
    if (!eng::Layer::init()) return false;
    ViveRazeManager* progress = getViveRazeManager();
    mode_ = progress->getGameclass();
    // Settled when the game's outcome became known; a screen built otherwise settles it now.
    // Either way the slots below only show what is already paid, and the best is kept.
    const ViveRazeManager::ModeResult outcome = settleModeGame(progress->getGameclassscore());
    score_ = outcome.score;
    rewards_ = outcome.rewards;
    best_ = progress->getBestScores().of(mode_);
    newBest_ = score_ > 0 && (bestBefore == kBestUnknown ? score_ >= best_ : score_ > bestBefore);
    speakOutcome();

    const eng::Rect visible = VisibleRect::getVisibleRect();
    if (eng::Sprite* background = eng::Sprite::create("bg2.jpg")) {
        background->setAnchorPoint({0.5f, 0.5f});
        background->setPosition({visible.midX(), visible.midY()});
        const eng::Size size = background->getContentSize();
        // A little larger than the screen, so no edge shows.
        if (size.width > 0.f) background->setScaleX(visible.size.width / size.width + 0.02f);
        if (size.height > 0.f) background->setScaleY(visible.size.height / size.height + 0.02f);
        addChild(background);
    }
    PlatformInfo::showBannerAd();
    PlatformInfo::loadAwardAd();
    progress->setAwardWatched(0);
    // The same mode again is what most players want next.
    focus_.attach(this, this);
    focus_.startOn("btn_back_2");

    buildPanel();
    buildButtons();
    onCloseTouch();
    for (int k = 0; k < kMaxRewards; ++k) rewardBoxes_[k] = boneBox(panel_, "box" + std::to_string(k + 1));

    const std::string font = PlatformInfo::getLanguage() + "/font1.fnt";
    // At the default z-order, as the shop the plus button opens later: the shop covers them.
    // Both numbers shrink to their plates when they are long (the score's plate lies at the
    // panel's centre, where the score is).
    currencyBox_ = boneBox(panel_, "box_starnum");
    currencyLabel_ = addLabelOverBox(this, font, currencyBox_, kCurrencyScale, 0, "currency");
    const eng::Rect plate = boneBox(panel_, "score_plate");
    scoreLabel_ = addLabelAt(this, "yellow_num.fnt", plate.size.width > 0.f ? eng::Vec2(plate.midX(), plate.midY())
                                                                             : VisibleRect::center(),
                             1.f, 0, "score");
    if (scoreLabel_) {
        scoreLabel_->setString(std::to_string(score_));
        scoreLabel_->setScale(numberScaleInBox(scoreLabel_, plate, 1.f));
    }
    buildLines();
    showBalance();
    schedule([this](float) { showBalance(); }, 0.5f, "balance");

    if (rewards_ == 0) onOpenTouch();
    else showReward(1);
    return true;
}

void Resultlayer::buildPanel() {
    panel_ = eng::Armature::create("scene_result");
    if (!panel_) {
        eng::logLine("result screen: no \"scene_result\" armature; the buttons sit on their own boxes");
        // The back key then leads to the main menu too.
        setKeypadEnabled(true);
        return;
    }
    panel_->setPosition(VisibleRect::center());
    // A tall frame: the panel grows by half the added height each way, keeping its 2:3
    // distance to both edges (room for the banner below); its rows spread with it.
    const float grow = extraHeight(VisibleRect::getVisibleRect()) * 0.5f;
    growPanel(panel_, grow, grow, "panel", "panel_top", "panel_bottom");
    const std::string language = PlatformInfo::getLanguage();
    addLanguageDisplays(panel_, "btn_buy_word4", "sprites-btn_buy_word4.png", "sprites-btn_buy_word4_2.png", language);
    addLanguageDisplays(panel_, "btn_buy_word5", "sprites-btn_buy_word5.png", "sprites-btn_buy_word5_2.png", language);
    if (mode_ == TesselTime::kGameClass) {
        playForShow(panel_, "timemode");
        addLanguageDisplays(panel_, "text_timemode", "sprites-text_timemode.png", "sprites-btn_main_time_word_2.png",
                            language);
    } else {
        playForShow(panel_, "stepmode");
        addLanguageDisplays(panel_, "text_stepmode", "sprites-text_stepmode.png", "sprites-btn_main_step_word_2.png",
                            language);
    }
    panel_->getAnimation()->setSpeedScale(0.4f);
    addChild(panel_);
    armatures_.emplace_back(panel_);
}

void Resultlayer::buildButtons() {
    struct Button {
        const char* bone;
        void (Resultlayer::*press)();
    };
    const Button buttons[] = {
        {"btn_add", &Resultlayer::plusCallback},
        {"btn_back_3", &Resultlayer::returnCallback},
        {"btn_back_2", &Resultlayer::replayCallback},
    };
    std::vector<eng::MenuItem*> items;
    for (int i = 0; i < 3; ++i) {
        const Button& button = buttons[i];
        const eng::Rect box = panel_ ? boneBox(panel_, button.bone) : fallbackBox(i);
        auto press = button.press;
        if (eng::MenuItem* item = makeBoneBoxButton(box, button.bone, [this, press] { (this->*press)(); }))
            items.push_back(item);
    }
    menu_ = eng::Menu::createWithArray(items);
    if (!menu_) return;
    menu_->setPosition({0.f, 0.f});
    addChild(menu_);
}

void Resultlayer::buildLines() {
    if (!panel_) return;
    TipsTable tips;
    tips.load(PlatformInfo::getLanguage());
    const std::string font = PlatformInfo::getLanguage() + "/font1.fnt";
    struct Line {
        const char* box;
        const char* name;
        std::string text;
        float scale;
    };
    std::vector<Line> lines = {
        {"box_best", "best", tips.get("result_best") + std::to_string(best_), 0.9f},
        {"box_slots_hint", "slotsHint", tips.get("result_slots"), 0.8f},
    };
    if (newBest_) lines.push_back({"box_new_best", "newBest", tips.get("new_best"), 1.2f});
    for (const Line& line : lines) {
        const eng::Rect box = boneBox(panel_, line.box);
        eng::Label* label = addLabelOverBox(this, font, box, 1.f, 0, line.name);
        if (!label) continue;
        TextBox fit;
        fit.size = box.size;
        fit.preferredScale = line.scale;
        fit.mayWrap = false;
        fit.minimumScale = 0.3f;
        label->setScale(setFittedText(label, line.text, fit));
        const float scale = label->getScale();
        if (line.name == std::string("newBest")) popInLabel(label, 0.3f * scale, 1.2f * scale, 0.25f, scale);
    }
}

void Resultlayer::showReward(int k) {
    // A slot whose picture cannot be made is skipped, so the buttons still open at the end.
    for (; k <= rewards_; ++k) {
        eng::Armature* slot = eng::Armature::create("select_dia");
        eng::Audio::instance().playEffect("music/coin.mp3");
        ++shown_;
        if (!slot) continue;
        const eng::Rect& box = rewardBoxes_[k - 1];
        slot->setPosition({box.midX(), box.midY()});
        slot->getAnimation()->setSpeedScale(0.4f);
        playForShow(slot, "dia1");
        slot->setMovementEventCallFunc([this, k](eng::Armature*, eng::MovementEventType type, const std::string& id) {
            if (type == eng::MovementEventType::Complete && id == "dia1") rewardShown(k);
        });
        addChild(slot);
        armatures_.emplace_back(slot);
        return;
    }
    onOpenTouch();
}

void Resultlayer::rewardShown(int k) {
    if (k < kMaxRewards && k < rewards_) showReward(k + 1);
    else onOpenTouch();
}

void Resultlayer::showBalance() {
    if (!currencyLabel_) return;
    // The stored balance already holds every reward; the label counts them in as they show.
    const int balance = getViveRazeManager()->getNumBombs() - (rewards_ - shown_);
    currencyLabel_->setString(std::to_string(balance));
    currencyLabel_->setScale(numberScaleInBox(currencyLabel_, currencyBox_, kCurrencyScale));
}

void Resultlayer::onCloseTouch() { setTouchAndMenu(this, menu_, false); }

void Resultlayer::onOpenTouch() { setTouchAndMenu(this, menu_, true); }

bool Resultlayer::buttonsEnabled() const { return menu_ && menu_->isEnabled(); }

void Resultlayer::plusCallback() {
    if (getViveRazeManager()->getAwardWatched()) return;
    navigator().shop(this, ShopOpener::Plus, 0);
}

void Resultlayer::returnCallback() {
    if (leaving_) return;
    // Without a menu (it logs that there is none) the screen stays, with its buttons.
    if (!navigator().mainMenu()) return;
    leaving_ = true;
    removeFromParentAndCleanup(true);
}

void Resultlayer::replayCallback() {
    if (leaving_) return;
    // The mode is read again: the shop may have been visited meanwhile.
    const GameClass mode = getViveRazeManager()->getGameclass();
    leaving_ = mode == TesselTime::kGameClass ? startTimeGame() : startStepGame();
}

void Resultlayer::onExit() {
    eng::Layer::onExit();
    getViveRazeManager()->setGameoverlayerEnabled(false);
}
