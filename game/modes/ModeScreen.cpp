#include "game/modes/ModeScreen.h"

#include "engine/app/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/access/Accessibility.h"
#include "game/modes/ModeOutcome.h"
#include "game/modes/RefillBoard.h"
#include "game/progress/SaneNumbers.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/Navigator.h"

namespace {
// The step and time numbers are a little smaller than the classic ones: they carry points
// still to be paid.
constexpr float kFlyingScale = 0.8f;
}  // namespace

bool ModeScreen::initMode(const Mode& mode) {
    mode_ = mode;
    bestAtStart_ = mode.bestScore ? mode.bestScore() : 0;
    counter_ = mode.counterStart;
    if (!initGameScreen(mode.art)) return false;
    effects_.payOnLanding(kFlyingScale, [this](int points) { onShowPlusScore(points); });
    // Every step or time game starts fresh, with its intro; without the movement in the art
    // the screen completes at once.
    if (!playIntro(mode.intro)) completeScreen();
    return true;
}

void ModeScreen::completeScreen() {
    completeHud(true);
    showEvent(ModeHudEvent::Score, 0, 0);
    bestShown_ = mode_.bestScore();
    showEvent(ModeHudEvent::Best, bestShown_, 0);
    showCounter(mode_.counterStart);
    startAfterBanner({targetLabel_});
}

void ModeScreen::displayLevel() {
    showBanner(tips_.get(mode_.bannerTip), tips_.get("game_scene_get_ready"), "banner_mode", "banner_ready");
    speak("game_start", {tips_.get(mode_.bannerTip)});
}

void ModeScreen::buildBoard() {
    RefillBoard* board = makeBoard();
    holdBoard(board, board);
}

RefillBoard* ModeScreen::getBoard() const { return static_cast<RefillBoard*>(boardNode()); }


void ModeScreen::showEvent(ModeHudEvent event, int value, unsigned extra) {
    switch (event) {
        case ModeHudEvent::Score: showChangedNumber(scoreLabel_, value, 1.35f, 1.2f); break;
        case ModeHudEvent::SelectInfo: showSelectInfo(value, extra); break;
        case ModeHudEvent::Best: showChangedNumber(bestLabel_, value, 1.2f, 1.f); break;
        default: break;  // a code neither mode knows shows nothing
    }
}

void ModeScreen::showCounter(int value) {
    counter_ = value;
    if (targetLabel_) targetLabel_->setString(std::to_string(value));
}

void ModeScreen::presetNumbers() {
    presetNumber(scoreLabel_, 0);
    presetNumber(bestLabel_, mode_.bestScore ? mode_.bestScore() : 0);
    presetNumber(targetLabel_, mode_.counterStart);
}

GoalPanel::Texts ModeScreen::goalTexts() const {
    GoalPanel::Texts texts;
    texts.goal = tips_.get("goal_best");
    texts.reached = tips_.get("new_best");
    if (mode_.counterTip) texts.counter = tips_.get(mode_.counterTip);
    return texts;
}

GoalPanel::Values ModeScreen::goalValues() const {
    GoalPanel::Values values;
    values.score = getViveRazeManager()->getGameclassscore();
    values.goal = bestAtStart_;
    values.counter = counter_;
    values.full = mode_.counterStart;
    return values;
}

void ModeScreen::onShowPlusScore(int points) {
    RefillBoard* board = getBoard();
    if (!board) return;
    const int score = sane::add(getViveRazeManager()->getGameclassscore(), points);
    board->setScore(score);
    if (score > bestShown_) {
        bestShown_ = score;
        board->setHistoryScore(score);
    }
}

int ModeScreen::scoreToCome() const {
    return sane::add(getViveRazeManager()->getGameclassscore(), effects_.pointsInFlight());
}

void ModeScreen::settleOutcome(int pointsToPop) {
    const int landed = getViveRazeManager()->getGameclassscore();
    settleModeGame(sane::add(sane::add(landed, effects_.pointsInFlight()), pointsToPop));
}

void ModeScreen::requestResult() {
    // Points still flying are part of the score the result screen reads.
    if (resultRequested_ || effects_.numbersInFlight() > 0) return;
    resultRequested_ = true;
    // A result screen that cannot be built leaves the player on the menu, not on a board
    // that has ended.
    if (!navigator().result(bestAtStart_)) navigator().mainMenu();
}

void ModeScreen::pauseCallback() {
    items_.pressPause();
    onPause();
    if (eng::Node* pause = makePausePopup()) addChild(pause, 4);
}
