#include "game/classic/GameSceneLayer.h"

#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "game/board/Tessel.h"
#include "game/classic/Pauselayer.h"
#include "game/classic/Shadelayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/screens/BoxLabels.h"
#include "game/screens/HudBuilder.h"
#include "game/screens/LanguageArt.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/ScreenFactories.h"
#include "game/shell/VisibleRect.h"

namespace {
// A HUD number changed: show it and give it the pulse.
void showChangedNumber(eng::Label* label, int value, float peak, float rest) {
    if (!label) return;
    label->setString(std::to_string(value));
    pulseLabel(label, peak, rest, 0.04f);
}
}  // namespace

GameSceneLayer* GameSceneLayer::create() { return eng::createAutoreleased<GameSceneLayer>(); }

eng::Scene* GameSceneLayer::scene() {
    GameSceneLayer* layer = create();
    if (!layer) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

GameSceneLayer::GameSceneLayer() = default;

GameSceneLayer::~GameSceneLayer() {
    // The board takes its pieces off this layer; it goes while the children still exist.
    board_.reset();
}

eng::Rect GameSceneLayer::box(eng::Armature* armature, const char* bone) { return boneBox(armature, bone); }

bool GameSceneLayer::init() {
    if (!eng::Layer::init()) return false;
    setTag(kTag);
    ViveRazeManager* progress = getViveRazeManager();
    UserDefaultEncrypt* store = UserDefaultEncrypt::sharedUserDefault();
    progress->setIsPlaying(true);
    eng::Audio::instance().playEffect("music/readygo.mp3");
    setTouchEnabled(false);

    addScreenBackground(this, "bg2.jpg", 0);

    language_ = PlatformInfo::getLanguage();
    languageFont_ = language_ + "/font1.fnt";
    PlatformInfo::hideBannerAd();
    PlatformInfo::loadAwardAd();
    progress->setAwardWatched(0);
    items_.loadCurrency();

    top_ = addTopBar(this, "scene_block_up", 2);
    if (top_) {
        addLanguageDisplays(top_, "bg_game_topshow_word", "sprites-bg_game_topshow_word.png",
                            "sprites-bg_game_topshow_word_2.png", language_);
        armatures_.emplace_back(top_);
    }
    bottom_ = addBottomBar(this, "scene_block_down", 2, &barScale_);
    if (bottom_) armatures_.emplace_back(bottom_);

    store->setBoolForKey("isContinue", true);
    fresh_ = !store->getBoolForKey("continue", false);
    if (fresh_ && top_) top_->getAnimation()->play("up1");

    tips_.load(language_);
    if (top_)
        top_->setMovementEventCallFunc([this](eng::Armature*, eng::MovementEventType type, const std::string& id) {
            if (type == eng::MovementEventType::Complete && id == "up1" && fresh_ && !completed_) completeScreen();
        });

    boxes_.bestscore = box(top_, "box_bestscore");
    boxes_.score = box(top_, "box_score");
    boxes_.stage = box(top_, "box_stage");
    boxes_.target = box(top_, "box_target");
    boxes_.starnum = box(top_, "box_starnum");
    boxes_.congrats = box(top_, "box_congrats");

    // The game's random numbers follow the wall clock, which the headless host fixes.
    srand48(static_cast<long>(eng::Clock::instance().seconds()));

    bestLabel_ = addLabelOverBox(this, "yellow_num.fnt", boxes_.bestscore, 1.f, 3, "best");
    stageLabel_ = addLabelOverBox(this, "yellow_num.fnt", boxes_.stage, 1.f, 3, "stage");
    targetLabel_ = addLabelOverBox(this, "yellow_num.fnt", boxes_.target, 1.f, 3, "target");
    scoreLabel_ = addLabelOverBox(this, "white_num.fnt", boxes_.score, 1.2f, 3, "score");
    const eng::Rect visible = VisibleRect::getVisibleRect();
    infoLine_ = addLabelAt(this, languageFont_,
                           {visible.midX(), boxes_.score.midY() - 2.f * boxes_.score.size.height}, 0.8f, 3, "info");
    bonusLine1_ = addLabelAt(this, languageFont_, {}, 1.5f, 3, "bonus1");
    bonusLine2_ = addLabelAt(this, languageFont_, {}, 1.5f, 3, "bonus2");
    for (eng::Label* line : {bonusLine1_, bonusLine2_}) {
        if (!line) continue;
        const eng::Size size = line->getContentSize();
        line->setPosition({visible.maxX() + size.width, visible.midY() + 1.5f * size.height});
    }

    ScoreEffects::Parts parts;
    parts.screen = this;
    parts.infoLine = infoLine_;
    parts.bonusLine1 = bonusLine1_;
    parts.bonusLine2 = bonusLine2_;
    parts.tips = &tips_;
    parts.scoreBox = boxes_.score;
    parts.congratsBox = boxes_.congrats;
    parts.language = language_;
    effects_.setParts(parts);
    effects_.buildParticleBatches();

    ItemBar::Hooks hooks;
    hooks.displayInfo = [this](int type) { displayInfo(type); };
    hooks.refreshBoard = [this] {
        if (board_) board_->OnItemRefresh();
    };
    hooks.openShop = [this](int itemLabel) { openItemShop(this, itemLabel); };
    hooks.openPainter = [this](int row, int col, int colour) { displayPainting(row, col, colour); };
    hooks.analyticsScene = "GameScene";
    items_.setHooks(std::move(hooks));

    // A fresh level waits for the top bar to come in. Without that movement in the art the
    // screen would wait for ever, so it completes at once.
    const bool canWait = top_ && [this] {
        for (const std::string& name : top_->getAnimation()->getMovementNames())
            if (name == "up1") return true;
        return false;
    }();
    if (!fresh_ || !canWait) {
        if (fresh_) eng::logLine("classic screen: no \"up1\" on the top bar; the level starts without its intro");
        completeScreen();
    }
    return true;
}

void GameSceneLayer::completeScreen() {
    completed_ = true;
    ViveRazeManager* progress = getViveRazeManager();
    boxes_.add = box(top_, "btn_add");
    boxes_.bomb = box(bottom_, "box_bomb");
    boxes_.brush = box(bottom_, "box_brush");
    boxes_.refresh = box(bottom_, "box_refresh");
    boxes_.lightning = box(bottom_, "box_lightning");
    boxes_.pause = box(top_, "box_pause");

    const int level = progress->getLevel();
    onGuiEvent(GUI_EVENT_LEVEL, level, 0);
    onGuiEvent(GUI_EVENT_SCORE, progress->getScore(), 0);
    onGuiEvent(GUI_EVENT_BEST_SCORE, progress->getHistoryScore(), 0);
    onGuiEvent(GUI_EVENT_TARGET_SCORE, progress->getTargetScoreByLevel(level), 0);

    buildMenu();

    ItemBar::Boxes itemBoxes{boxes_.bomb, boxes_.brush, boxes_.refresh, boxes_.lightning, boxes_.pause,
                             boxes_.starnum};
    items_.build(this, itemBoxes, fresh_, armatures_);
    mascots_.build(this, barScale_, armatures_);
    items_.disarmAll();

    if (fresh_) {
        if (stageLabel_) stageLabel_->runAction(eng::Blink::create(2.f, 8));
        if (targetLabel_) targetLabel_->runAction(eng::Blink::create(2.f, 8));
        runAction(eng::Sequence::create({eng::CallFunc::create([this] { displayLevel(); }), eng::DelayTime::create(3.f),
                                         eng::CallFunc::create([this] { animationEvent2(); })}));
        candyMoveIn(true);
    } else {
        animationEvent2();
        candyMoveIn(true);
        OnOpenTouch();
    }
}

void GameSceneLayer::buildMenu() {
    struct Button {
        eng::Rect rect;
        const char* name;
        void (GameSceneLayer::*press)();
    };
    const Button buttons[] = {
        {boxes_.add, "btn_add", &GameSceneLayer::plusCallback},
        {boxes_.bomb, "box_bomb", &GameSceneLayer::bombCallback},
        {boxes_.brush, "box_brush", &GameSceneLayer::paintCallback},
        {boxes_.lightning, "box_lightning", &GameSceneLayer::lightningCallback},
        {boxes_.refresh, "box_refresh", &GameSceneLayer::rainbowCallback},
        {boxes_.pause, "box_pause", &GameSceneLayer::pauseCallback},
    };
    std::vector<eng::MenuItem*> items;
    for (const Button& button : buttons) {
        auto press = button.press;
        if (eng::MenuItem* item = makeBoneBoxButton(button.rect, button.name, [this, press] { (this->*press)(); }))
            items.push_back(item);
    }
    menu_ = eng::Menu::createWithArray(items);
    if (!menu_) return;
    menu_->setPosition({0.f, 0.f});
    addChild(menu_, 2);
    menu_->setEnabled(false);
}

void GameSceneLayer::animationEvent2() {
    if (board_) return;
    board_ = Tessel::create(boardScreen(), this);
    scheduleUpdate();
    schedule([this](float dt) { updateItems(dt); }, 1.0f, "updateItems");
}

void GameSceneLayer::update(float dt) {
    if (board_) board_->onUpdate(dt);
}

void GameSceneLayer::onEnter() {
    eng::Layer::onEnter();
    // A screen built while the one it replaces was still on stage has its flag cleared by
    // that screen's exit; the screen that is really playing says so again.
    getViveRazeManager()->setIsPlaying(true);
}

void GameSceneLayer::onExit() {
    ViveRazeManager* progress = getViveRazeManager();
    progress->setIsPlaying(false);
    progress->SaveDataToLocal();
    eng::Layer::onExit();
}

void GameSceneLayer::OnOpenTouch() {
    setTouchEnabled(true);
    if (menu_) menu_->setEnabled(true);
}

void GameSceneLayer::OnCloseTouch() {
    setTouchEnabled(false);
    if (menu_) menu_->setEnabled(false);
}

bool GameSceneLayer::onTouchBegan(eng::Touch* touch) {
    if (board_) board_->onClick(touch->getLocation());
    return true;
}

void GameSceneLayer::onTouchEnded(eng::Touch* touch) {
    std::vector<eng::Bone*> bones;
    for (const auto& armature : armatures_) {
        std::vector<eng::Bone*> found = getBoneArray(armature.get(), touch->getLocation());
        bones.insert(bones.end(), found.begin(), found.end());
    }
    armatureClicked(&bones);
}

bool GameSceneLayer::armatureClicked(const std::vector<eng::Bone*>* bones) {
    // The buttons work through the menu; this only tells whether the hit test could run.
    return bones != nullptr && !armatures_.empty();
}

void GameSceneLayer::onGuiEvent(GUI_EVENT_TYPE event, int value, unsigned extra) {
    switch (event) {
        case GUI_EVENT_SCORE:
            showChangedNumber(scoreLabel_, value, 1.35f, 1.2f);
            break;
        case GUI_EVENT_TARGET_SCORE:
            showChangedNumber(targetLabel_, value, 1.2f, 1.f);
            break;
        case GUI_EVENT_LEVEL:
            showChangedNumber(stageLabel_, value, 1.2f, 1.f);
            break;
        case GUI_EVENT_SELECT_INFO:
            if (!infoLine_) return;
            if (value == 0) infoLine_->setString("");
            else effects_.displayScore(value, static_cast<int>(extra));
            break;
        case GUI_EVENT_BEST_SCORE:
            showChangedNumber(bestLabel_, value, 1.2f, 1.f);
            break;
        default: break;
    }
}

void GameSceneLayer::candyMoveIn(bool in) {
    if (in) mascots_.moveIn();
}

void GameSceneLayer::displayLevel() {
    const int level = getViveRazeManager()->getLevel();
    const int target = getViveRazeManager()->getTargetScoreByLevel(level);
    const eng::Rect visible = VisibleRect::getVisibleRect();
    const std::string texts[2] = {
        tips_.get("game_scene_di") + std::to_string(level) + tips_.get("game_scene_guan"),
        tips_.get("game_scene_target") + std::to_string(target) + tips_.get("game_scene_fen"),
    };
    const char* names[2] = {"banner_level", "banner_target"};
    for (int i = 0; i < 2; ++i) {
        eng::Label* line = eng::Label::createWithBMFont(languageFont_, texts[i]);
        if (!line) continue;
        line->setName(names[i]);
        line->setScale(1.5f);
        const eng::Size size = line->getContentSize();
        const float y = i == 0 ? visible.midY() + 1.5f * size.height : visible.midY();
        line->setPosition({visible.maxX() + size.width, y});
        addChild(line, 3);
        line->runAction(eng::Sequence::create({
            eng::EaseSineOut::create(eng::MoveTo::create(0.8f, {visible.midX(), y})),
            eng::DelayTime::create(1.f),
            eng::EaseSineIn::create(eng::MoveTo::create(0.8f, {visible.minX() - size.width, y})),
        }));
    }
}

void GameSceneLayer::displayPainting(int row, int col, int colour) {
    if (Shadelayer* picker = Shadelayer::create(this, row, col, colour)) addChild(picker, 4);
}

bool GameSceneLayer::onItemPaint(int row, int col, int colour) {
    return board_ && board_->OnItemPaint(row, col, colour);
}

void GameSceneLayer::pauseCallback() {
    items_.pressPause();
    if (Pauselayer* pause = Pauselayer::create()) addChild(pause, 4);
}

eng::Label* GameSceneLayer::labelFor(const std::string& role) const {
    if (role == "score") return scoreLabel_;
    if (role == "best") return bestLabel_;
    if (role == "stage") return stageLabel_;
    if (role == "target") return targetLabel_;
    if (role == "info") return infoLine_;
    if (role == "bonus1") return bonusLine1_;
    if (role == "bonus2") return bonusLine2_;
    if (role == "currency") return items_.currencyLabel();
    if (role == "bombs") return items_.countLabel(ItemKind::Bomb);
    if (role == "paints") return items_.countLabel(ItemKind::Paint);
    if (role == "refreshes") return items_.countLabel(ItemKind::Refresh);
    if (role == "lightnings") return items_.countLabel(ItemKind::Lightning);
    return nullptr;
}
