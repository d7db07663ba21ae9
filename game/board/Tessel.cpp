#include "game/board/Tessel.h"

#include "game/board/ClassicBoardEvents.h"
#include "game/board/ClassicScreenFactories.h"
#include "game/board/GameEliminateState.h"
#include "game/board/GameInitState.h"
#include "game/board/GameOverState.h"
#include "game/board/GamePassLevelState.h"
#include "game/board/GameRunningState.h"
#include "game/board/LevelReport.h"
#include "game/board/Star.h"
#include "game/progress/SaneNumbers.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/ScreenRoles.h"

Tessel* Tessel::create(const BoardScreen& screen, ClassicBoardEvents* events) {
    return eng::createAutoreleased<Tessel>(screen, events);
}

Tessel::Tessel() = default;

Tessel::~Tessel() = default;

bool Tessel::init(const BoardScreen& screen, ClassicBoardEvents* events) {
    if (!eng::Node::init() || events == nullptr || !play_.attach(this, screen)) return false;
    events_ = events;

    ViveRazeManager* progress = getViveRazeManager();
    progress->setGameclass(0);

    if (UserDefaultEncrypt::sharedUserDefault()->getBoolForKey("continue", false)) {
        restoreSavedBoard();
    } else {
        progress->setIntiating(true);
        play_.dealNewBoard();
        // The snapshot describes what is really on the board, so a cell whose piece could
        // not be made is saved as empty.
        keepColours();
        setNumblocks();
        progress->setLevelStartScore(progress->getScore());
    }

    events_->onGuiEvent(GUI_EVENT_LEVEL, progress->getLevel(), 0);
    PlatformInfo::askAd();
    events_->onGuiEvent(GUI_EVENT_SCORE, progress->getScore(), 0);
    events_->onGuiEvent(GUI_EVENT_BEST_SCORE, progress->getHistoryScore(), 0);

    // Installed directly: there is no state to leave yet, and its enter would only close
    // touch, which the screen has already done.
    play_.installState(GameInitState::create(this));

    showLeftScore_ = true;
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("continue", true);
    level_report::levelStarted();
    elapsed_ = 0.f;

    if (isLevelEnd()) {
        // A saved board that had no move left: settle it at once, quietly.
        UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isStartOrNot", true);
        showLeftScore_ = false;
        if (isGameOver())
            changeState(GameOverState::create(this));
        else
            changeState(GamePassLevelState::create(this));
    }
    return true;
}

void Tessel::restoreSavedBoard() {
    ViveRazeManager* progress = getViveRazeManager();
    progress->setIntiating(false);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const int colour = progress->getBlockIndex(r, c);
            if (!BoardGrid::validColour(colour)) continue;
            const eng::Vec2 centre = cellCentre(r, c);
            play_.addPiece(r, c, colour, centre, 1.f);
        }
    keepColours();
}

// --- per frame ----------------------------------------------------------------------------

void Tessel::onUpdate(float dt) {
    play_.runFrame(dt, [this, dt] { elapsed_ += dt; });
}

// --- the tap and the items ----------------------------------------------------------------

void Tessel::onSelect() {
    const int n = play_.selectGroup();
    if (n == 0) return;
    if (n == 1) {
        events_->onGuiEvent(GUI_EVENT_SELECT_INFO, 0, 0);
    } else {
        changeState(GameEliminateState::create(this));
        events_->onGuiEvent(GUI_EVENT_SELECT_INFO, n,
                            static_cast<unsigned>(getViveRazeManager()->getScoreByReduceNum(n)));
    }
    keepColours();
    // The points of this group are not in the score yet; they arrive as the pieces pop.
    displayLevelPassWhenOnTarget();
    if (static_cast<int>(play_.selection().size()) >= 5) play_.screen().effects->CongratsOnNumBlocks(n);
}

void Tessel::startItemElimination(const CellList& cells) {
    play_.selectCells(cells);
    changeState(GameEliminateState::create(this));
    const int n = cells.size();
    events_->onGuiEvent(GUI_EVENT_SELECT_INFO, n, static_cast<unsigned>(getViveRazeManager()->getScoreByReduceNum(n)));
    keepColours();
    displayLevelPassWhenOnTarget();
    // Items pick many pieces cheaply, so they need one more than a tapped group to be praised.
    if (n >= 6) play_.screen().effects->CongratsOnNumBlocks(n);
}

void Tessel::onBomb() {
    const SelectStar& tap = play_.tapRecord();
    startItemElimination(toGrid().bombSelection(tap.row, tap.col));
}

void Tessel::OnItemLightning(int colour) { startItemElimination(toGrid().colourSelection(colour)); }

bool Tessel::OnItemPaint(int row, int col, int colour) {
    if (!play_.paint(row, col, colour)) return false;
    saved_.paint(row, col, colour);
    return true;
}

void Tessel::OnItemRefresh() {
    play_.refreshColours();
    keepColours();
}

void Tessel::displayLevelPassWhenOnTarget() {
    ViveRazeManager* progress = getViveRazeManager();
    if (progress->getScore() >= progress->getTargetScoreByLevel(progress->getLevel())) events_->displayLevelPass();
}

// --- popping, collapse, level end ---------------------------------------------------------

void Tessel::clearSelectStars(int points) {
    SelectStar popped;
    if (!play_.popNext(popped)) return;
    ViveRazeManager* progress = getViveRazeManager();
    const int score = sane::add(progress->getScore(), points);
    setScore(score);
    if (score > progress->getHistoryScore()) setHistoryScore(score);
    play_.screen().effects->showFlyingScore(popped.row, popped.col, points);
}

void Tessel::onReduce() {
    play_.collapse();

    if (!toGrid().isLevelEnd()) {
        keepColours();
        changeState(GameRunningState::create(this));
        return;
    }

    ViveRazeManager* progress = getViveRazeManager();
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isStartOrNot", false);
    const int left = getLeftStarNum();
    const int score = sane::add(progress->getScore(), progress->getScoreByLeftNum(left));
    keepColours();
    progress->setScore(score);
    setScore(score);
    displayLevelPassWhenOnTarget();
    if (score > progress->getHistoryScore()) setHistoryScore(score);
    const bool failed = isGameOver();
    level_report::levelEnded(failed ? -1 : 1, progress->getLevel(), elapsed_);
    if (failed) {
        changeState(GameOverState::create(this));
    } else {
        progress->setLevelStartScore(score);
        changeState(GamePassLevelState::create(this));
    }
}

void Tessel::clearStarsOneByOne() {
    GridCell cell;
    if (!toGrid().topRightPiece(cell)) return;
    const int colour = toGrid().colour(cell.row, cell.col);
    const eng::Vec2 centre = cellCentre(cell.row, cell.col);
    play_.removePiece(cell.row, cell.col);
    play_.screen().effects->playflash(centre.x, centre.y, colour);
}

bool Tessel::isInitFinish() const {
    const Star* corner = getStar(kRows - 1, kCols - 1);
    return corner != nullptr && corner->isAtDestPos();
}

void Tessel::setNumblocks() {
    ViveRazeManager* progress = getViveRazeManager();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) progress->setBlockIndex(r, c, saved_.colour(r, c));
}

void Tessel::changeState(TesselState* next) { play_.changeState(next); }

TesselState* Tessel::getState() const { return static_cast<TesselState*>(play_.state()); }

// --- what happens after a level -----------------------------------------------------------

void Tessel::gotoNextLevel2() {
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("continue", false);
    ViveRazeManager* progress = getViveRazeManager();
    const int level = progress->getLevel();
    progress->setLevel(sane::level(sane::add(level, 1)));
    if (level % 2 == 0) PlatformInfo::showAd();

    ClassicScreenFactories& factories = ClassicScreenFactories::instance();
    eng::Node* next = factories.makeNextLevelScreen ? factories.makeNextLevelScreen() : nullptr;
    if (!next) return;
    factories.swap(getScreenNode(), next);
}

void Tessel::gotoGoonLayer() {
    ViveRazeManager* progress = getViveRazeManager();
    if (progress->getGameoverlayerEnabled()) return;
    // One modal popup at a time over the board: under an open pause popup the offer waits
    // (this runs again every tick), or the pause's buttons would still answer beneath it.
    if (!openPopups(getScreenNode()).empty()) return;
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("continue", false);
    ClassicScreenFactories& factories = ClassicScreenFactories::instance();
    eng::Node* popup = factories.makeContinuePopup ? factories.makeContinuePopup() : nullptr;
    // Only a popup that is really up blocks the next offer; otherwise the next tick retries.
    if (!popup) return;
    getScreenNode()->addChild(popup, 4);
    progress->setGameoverlayerEnabled(true);
}

// --- forwarders and wrappers --------------------------------------------------------------

void Tessel::displayScore(int step) { events_->displayLeftScore(step); }
void Tessel::hideleftScore() { events_->hideleftscore(); }
void Tessel::hitCandy1() { play_.screen().mascots->hitCandy1(); }
void Tessel::hitCandy2() { play_.screen().mascots->hitCandy2(); }

void Tessel::setScore(int score) {
    getViveRazeManager()->setScore(score);
    events_->onGuiEvent(GUI_EVENT_SCORE, score, 0);
}

void Tessel::setHistoryScore(int score) {
    getViveRazeManager()->setHistoryScore(score);
    events_->onGuiEvent(GUI_EVENT_BEST_SCORE, score, 0);
}

bool Tessel::isGameOver() const {
    ViveRazeManager* progress = getViveRazeManager();
    return progress->getScore() < progress->getTargetScoreByLevel(progress->getLevel());
}
