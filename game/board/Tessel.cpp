#include "game/board/Tessel.h"

#include "game/access/Accessibility.h"
#include "game/board/ClassicBoardEvents.h"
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
#include "game/shell/Navigator.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/ScreenRoles.h"

Tessel* Tessel::create(const BoardScreen& screen, ClassicBoardEvents* events) {
    return eng::createAutoreleased<Tessel>(screen, events);
}

Tessel::Tessel() = default;

Tessel::~Tessel() = default;

bool Tessel::init(const BoardScreen& screen, ClassicBoardEvents* events) {
    if (!eng::Node::init() || events == nullptr || !screen.complete()) return false;
    // The taps see the item bar through the board's own view of it: see ItemsPaidAtRest.
    items_.wrap(screen.items);
    BoardScreen parts = screen;
    parts.items = &items_;
    if (!play_.attach(this, parts)) return false;
    events_ = events;

    ViveRazeManager* progress = getViveRazeManager();
    progress->setGameclass(GameClass::Classic);

    const ClassicSave& saved = progress->getSavedGame();
    if (saved.inProgress && progress->isDealWaiting()) {
        // Drawn when the level before ended (or the lost one was continued), and saved
        // then: it falls in as any deal does.
        progress->setIntiating(true);
        BoardGrid deal;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) deal.place(r, c, colourFromCode(saved.board[r][c]), r * kCols + c);
        play_.dealBoard(deal);
        progress->dealShown();
        keepColours();
    } else if (saved.inProgress) {
        restoreSavedBoard();
    } else {
        progress->setIntiating(true);
        play_.dealNewBoard();
        // The saved game describes what is really on the board, so a cell whose piece could
        // not be made is saved as empty.
        keepColours();
        ClassicSave dealt = gameAtRest();
        dealt.levelStartScore = progress->getScore();
        progress->saveClassicGame(dealt);
    }

    events_->onGuiEvent(GUI_EVENT_LEVEL, progress->getLevel(), 0);
    PlatformInfo::askAd();
    events_->onGuiEvent(GUI_EVENT_SCORE, progress->getScore(), 0);
    events_->onGuiEvent(GUI_EVENT_BEST_SCORE, progress->getHistoryScore(), 0);

    // Installed directly: there is no state to leave yet, and its enter would only close
    // touch, which the screen has already done.
    play_.installState(GameInitState::create(this));

    showLeftScore_ = true;
    level_report::levelStarted();
    elapsed_ = 0.f;

    if (isLevelEnd()) {
        // A saved board that had no move left: settle it at once, quietly. It takes no tap
        // or item meanwhile (the level-end states keep touch closed), so it settles once.
        UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isStartOrNot", true);
        showLeftScore_ = false;
        const bool failed = isGameOver();
        saveSettledLevel(!failed);
        if (failed)
            changeState(GameOverState::create(this));
        else
            changeState(GamePassLevelState::create(this));
    }
    return true;
}

ClassicSave Tessel::dealToCome(int level, int score) {
    const BoardGrid deal = BoardPlay::drawDeal();
    ClassicSave game;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) game.board[r][c] = colourCode(deal.colour(r, c));
    game.level = level;
    game.score = score;
    game.levelStartScore = score;
    game.inProgress = true;
    return game;
}

ClassicSave Tessel::gameAtRest() const {
    const ViveRazeManager* progress = getViveRazeManager();
    ClassicSave game;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) game.board[r][c] = colourCode(saved_.colour(r, c));
    game.level = progress->getLevel();
    game.score = progress->getScore();
    game.levelStartScore = progress->getSavedGame().levelStartScore;
    game.inProgress = true;
    return game;
}

void Tessel::saveSettledLevel(bool passed) {
    ViveRazeManager* progress = getViveRazeManager();
    if (passed) {
        // Whoever stops playing now, while the leftovers go or the next level comes in,
        // finds the next level waiting with the score earned.
        progress->saveDealToCome(dealToCome(sane::level(sane::add(progress->getLevel(), 1)), progress->getScore()));
        return;
    }
    // Lost: nothing to resume; the next start is a new game unless the level is continued.
    ClassicSave lost = gameAtRest();
    lost.inProgress = false;
    progress->saveClassicGame(lost);
}

bool Tessel::waitsForTap() const { return stateKind() == TesselState::Kind::Running; }

void Tessel::restoreSavedBoard() {
    ViveRazeManager* progress = getViveRazeManager();
    progress->setIntiating(false);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const StarColor colour = colourFromCode(progress->getBlockIndex(r, c));
            if (!isPiece(colour)) continue;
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

void Tessel::OnItemLightning(StarColor colour) { startItemElimination(toGrid().colourSelection(colour)); }

bool Tessel::OnItemPaint(int row, int col, StarColor colour) {
    if (!play_.paint(row, col, colour)) return false;
    saved_.paint(row, col, colour);
    // Paid in this same frame: the painted board is the saved one from now on.
    if (waitsForTap()) setNumblocks();
    return true;
}

void Tessel::OnItemRefresh() {
    play_.refreshColours();
    keepColours();
    if (waitsForTap()) setNumblocks();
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

    // The items that took this board here are paid with its end.
    items_.settle();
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
    speak(failed ? "level_failed" : "level_passed", {std::to_string(progress->getLevel()), std::to_string(left),
                                                     std::to_string(progress->getScoreByLeftNum(left))});
    level_report::levelEnded(failed ? -1 : 1, progress->getLevel(), elapsed_);
    saveSettledLevel(!failed);
    if (failed)
        changeState(GameOverState::create(this));
    else
        changeState(GamePassLevelState::create(this));
}

void Tessel::clearStarsOneByOne() {
    GridCell cell;
    if (!toGrid().topRightPiece(cell)) return;
    const StarColor colour = toGrid().colour(cell.row, cell.col);
    const eng::Vec2 centre = cellCentre(cell.row, cell.col);
    play_.removePiece(cell.row, cell.col);
    play_.screen().effects->playflash(centre.x, centre.y, colour);
}

bool Tessel::isInitFinish() const {
    // Every piece, not the top-right corner: a restored board may have none there.
    return getLeftStarNum() > 0 && play_.piecesAtRest();
}

void Tessel::setNumblocks() {
    items_.settle();
    getViveRazeManager()->saveClassicGame(gameAtRest());
}

void Tessel::changeState(TesselState* next) { play_.changeState(next); }

TesselState* Tessel::getState() const { return static_cast<TesselState*>(play_.state()); }

std::optional<TesselState::Kind> Tessel::stateKind() const {
    if (const TesselState* state = getState()) return state->getKind();
    return std::nullopt;
}

// --- what happens after a level -----------------------------------------------------------

void Tessel::gotoNextLevel2() {
    // The saved game is the next level already, since the settlement.
    ViveRazeManager* progress = getViveRazeManager();
    const int level = progress->getLevel();
    progress->setLevel(sane::level(sane::add(level, 1)));
    if (level % 2 == 0) PlatformInfo::showAd();

    navigator().nextLevel(getScreenNode());
}

void Tessel::gotoGoonLayer() {
    ViveRazeManager* progress = getViveRazeManager();
    if (progress->getGameoverlayerEnabled()) return;
    // One modal popup at a time over the board: under an open pause popup the offer waits
    // (this runs again every tick), or the pause's buttons would still answer beneath it.
    if (!openPopups(getScreenNode()).empty()) return;
    // Only a popup that is really up blocks the next offer; otherwise the next tick retries.
    if (!navigator().continueOffer(getScreenNode())) return;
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
