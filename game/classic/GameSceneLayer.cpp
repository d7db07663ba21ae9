#include "game/classic/GameSceneLayer.h"

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/access/Accessibility.h"
#include "game/access/Spoken.h"
#include "game/board/Tessel.h"
#include "game/classic/Pauselayer.h"
#include "game/classic/Shadelayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/screens/BoxLabels.h"
#include "game/shell/Navigator.h"
#include "game/shell/VisibleRect.h"

namespace {
const GameScreen::Art kClassicArt{"bg_game_topshow_word", "sprites-bg_game_topshow_word.png",
                                  "sprites-bg_game_topshow_word_2.png", "target"};
}  // namespace

GameSceneLayer* GameSceneLayer::create() { return eng::createAutoreleased<GameSceneLayer>(); }

eng::Scene* GameSceneLayer::scene() { return sceneHolding(create()); }

bool GameSceneLayer::init() {
    ViveRazeManager* progress = getViveRazeManager();
    // A level to resume comes back as it was, at once; a new one (or one dealt when the level
    // before ended) plays its intro first.
    fresh_ = !progress->getSavedGame().inProgress || progress->isDealWaiting();
    if (!initGameScreen(kClassicArt)) return false;
    UserDefaultEncrypt* store = UserDefaultEncrypt::sharedUserDefault();
    progress->setIsPlaying(true);
    store->setBoolForKey("isContinue", true);

    ScoreEffects::Parts parts = effects_.parts();
    parts.bonusLine1 = bonusLine1_;
    parts.bonusLine2 = bonusLine2_;
    parts.congratsBox = boneBox(top_, "box_congrats");
    effects_.setParts(parts);

    // A fresh level waits for the top bar to come in; a resumed one starts at once.
    if (!fresh_ || !playIntro("up1")) completeScreen();
    return true;
}

void GameSceneLayer::presetNumbers() {
    const ViveRazeManager* progress = getViveRazeManager();
    presetNumber(stageLabel_, progress->getLevel());
    presetNumber(scoreLabel_, progress->getScore());
    presetNumber(bestLabel_, progress->getHistoryScore());
    presetNumber(targetLabel_, progress->getTargetScoreByLevel(progress->getLevel()));
}

GoalPanel::Texts GameSceneLayer::goalTexts() const {
    GoalPanel::Texts texts;
    texts.goal = tips_.get("goal_target");
    texts.reached = tips_.get("goal_reached");
    texts.nextPre = tips_.get("goal_next");
    texts.nextPost = tips_.get("game_scene_fen");
    return texts;
}

GoalPanel::Values GameSceneLayer::goalValues() const {
    const ViveRazeManager* progress = getViveRazeManager();
    GoalPanel::Values values;
    values.score = progress->getScore();
    values.goal = progress->getTargetScoreByLevel(progress->getLevel());
    values.next = progress->getTargetScoreByLevel(progress->getLevel() + 1);
    return values;
}

void GameSceneLayer::addNumberLabels() {
    stageBox_ = boneBox(top_, "box_stage");
    stageLabel_ = addLabelOverBox(this, "yellow_num.fnt", stageBox_, 1.f, 3, "stage");
    keepsNumberInBox(stageLabel_, stageBox_);
}

// The leftover-bonus lines wait beyond the right edge until a level ends.
void GameSceneLayer::addLineLabels() {
    const eng::Rect visible = VisibleRect::getVisibleRect();
    bonusLine1_ = addLabelAt(this, languageFont_, {}, 1.5f, 3, "bonus1");
    bonusLine2_ = addLabelAt(this, languageFont_, {}, 1.5f, 3, "bonus2");
    for (eng::Label* line : {bonusLine1_, bonusLine2_}) {
        if (!line) continue;
        const eng::Size size = line->getContentSize();
        line->setPosition({visible.maxX() + size.width, visible.midY() + 1.5f * size.height});
    }
}

void GameSceneLayer::completeScreen() {
    completeHud(fresh_);
    ViveRazeManager* progress = getViveRazeManager();
    const int level = progress->getLevel();
    onGuiEvent(GUI_EVENT_LEVEL, level, 0);
    onGuiEvent(GUI_EVENT_SCORE, progress->getScore(), 0);
    onGuiEvent(GUI_EVENT_BEST_SCORE, progress->getHistoryScore(), 0);
    onGuiEvent(GUI_EVENT_TARGET_SCORE, progress->getTargetScoreByLevel(level), 0);

    if (fresh_) {
        startAfterBanner({stageLabel_, targetLabel_});
    } else {
        // Touch opens when the board waits for a tap: a resumed board already at its level
        // end must take no tap or item before it has settled.
        animationEvent2();
        candyMoveIn(true);
    }
}

void GameSceneLayer::buildBoard() {
    // The level's start as the board will save it: a new deal begins at the score now, a
    // resumed level where its saved game says.
    ViveRazeManager* progress = getViveRazeManager();
    const ClassicSave& saved = progress->getSavedGame();
    const int levelStart = saved.inProgress ? saved.levelStartScore : progress->getScore();
    Tessel* board = Tessel::create(boardScreen(), this);
    holdBoard(board, board);
    if (!board) return;
    bestFound_.start(board->toGrid(), levelStart, progress->getScore());
    schedule([this](float) { bestFound_.onFrame(); }, 0.f, "best_found");
}

void GameSceneLayer::displayLeftScore(int step) {
    effects_.displayLeftScore(step);
    bestFound_.levelEnded(this, bonusLine2_, tips_, languageFont_, getViveRazeManager()->getScore());
}

void GameSceneLayer::hideleftscore() {
    effects_.hideleftscore();
    bestFound_.hide();
}

Tessel* GameSceneLayer::getBoard() const { return static_cast<Tessel*>(boardNode()); }

void GameSceneLayer::onEnter() {
    GameScreen::onEnter();
    // A screen built while the one it replaces was still on stage has its flag cleared by
    // that screen's exit; the screen that is really playing says so again.
    getViveRazeManager()->setIsPlaying(true);
}

void GameSceneLayer::onExit() {
    ViveRazeManager* progress = getViveRazeManager();
    progress->setIsPlaying(false);
    progress->SaveDataToLocal();
    // A screen off the stage shows no line: its search stops (and its worker is joined).
    bestFound_.stop();
    GameScreen::onExit();
}

eng::Node* GameSceneLayer::makePicker(int row, int col, StarColor colour) {
    return Shadelayer::create(this, row, col, colour);
}

void GameSceneLayer::onGuiEvent(GUI_EVENT_TYPE event, int value, unsigned extra) {
    switch (event) {
        case GUI_EVENT_SCORE: showChangedNumber(scoreLabel_, value, 1.35f, 1.2f); break;
        case GUI_EVENT_TARGET_SCORE: showChangedNumber(targetLabel_, value, 1.2f, 1.f); break;
        case GUI_EVENT_LEVEL: showChangedNumber(stageLabel_, value, 1.2f, 1.f); break;
        case GUI_EVENT_SELECT_INFO: showSelectInfo(value, extra); break;
        case GUI_EVENT_BEST_SCORE: showChangedNumber(bestLabel_, value, 1.2f, 1.f); break;
        default: break;
    }
}

void GameSceneLayer::displayLevel() {
    const int level = getViveRazeManager()->getLevel();
    const int target = getViveRazeManager()->getTargetScoreByLevel(level);
    showBanner(tips_.get("game_scene_di") + std::to_string(level) + tips_.get("game_scene_guan"),
               tips_.get("game_scene_target") + std::to_string(target) + tips_.get("game_scene_fen"), "banner_level",
               "banner_target");
    speak("level_start", {std::to_string(level), std::to_string(target)});
}

std::string GameSceneLayer::spokenStanding() const {
    ViveRazeManager* progress = getViveRazeManager();
    return Spoken::words().line("standing_classic", {std::to_string(progress->getScore()),
                                                     std::to_string(progress->getTargetScoreByLevel(progress->getLevel()))});
}

void GameSceneLayer::pauseCallback() {
    items_.pressPause();
    if (Pauselayer* pause = Pauselayer::create()) addChild(pause, 4);
}

std::vector<std::pair<std::string, eng::Rect>> GameSceneLayer::hudBoxes() const {
    std::vector<std::pair<std::string, eng::Rect>> boxes = GameScreen::hudBoxes();
    boxes.emplace_back("stage", stageBox_);
    return boxes;
}

eng::Label* GameSceneLayer::modeLabel(const std::string& role) const {
    if (role == "stage") return stageLabel_;
    if (role == "bonus1") return bonusLine1_;
    if (role == "bonus2") return bonusLine2_;
    return nullptr;
}
