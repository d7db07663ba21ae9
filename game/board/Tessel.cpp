#include "game/board/Tessel.h"

#include <cstdlib>

#include "engine/app/Director.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/board/ClassicBoardScreen.h"
#include "game/board/ClassicScreenFactories.h"
#include "game/board/GameEliminateState.h"
#include "game/board/GameInitState.h"
#include "game/board/GameOverState.h"
#include "game/board/GamePassLevelState.h"
#include "game/board/GameRunningState.h"
#include "game/board/LevelReport.h"
#include "game/board/Star.h"
#include "game/board/TapDispatch.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/PlatformInfo.h"

namespace {

// Pieces of a new deal start this far above their cells (plus one cell per row), so the
// rows land one after another.
constexpr float kDealDrop = 64.f * 15.f;

// Keeps the board's deferred state releases for the outermost entry point.
class CallScope {
public:
    CallScope(int& depth) : depth_(depth) { ++depth_; }
    ~CallScope() { --depth_; }
    bool outermost() const { return depth_ == 1; }

private:
    int& depth_;
};

}  // namespace

Tessel* Tessel::create(ClassicBoardScreen* screen) { return eng::createAutoreleased<Tessel>(screen); }

Tessel::Tessel() = default;

Tessel::~Tessel() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) removePiece(pieces_.take(r, c));
    if (state_) state_->release();
    state_ = nullptr;
    for (TesselState* s : retired_) s->release();
    retired_.clear();
}

bool Tessel::init(ClassicBoardScreen* screen) {
    if (!eng::Node::init() || screen == nullptr || screen->getScreenNode() == nullptr) return false;
    screen_ = screen;
    selection_.reserve(CellList::kCapacity);
    retired_.reserve(4);

    // The batch is kept for the art's sake only; pieces go on the screen. Missing art is
    // not fatal: frames may have been registered by other means.
    pieceBatch_ = eng::SpriteBatchNode::create("stars.png");
    if (pieceBatch_) addChild(pieceBatch_);
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("stars.plist");

    ViveRazeManager* progress = getViveRazeManager();
    progress->setGameclass(0);

    if (UserDefaultEncrypt::sharedUserDefault()->getBoolForKey("continue", false))
        restoreSavedBoard();
    else
        dealNewBoard();

    screen_->onGuiEvent(GUI_EVENT_LEVEL, progress->getLevel(), 0);
    PlatformInfo::askAd();
    screen_->onGuiEvent(GUI_EVENT_SCORE, progress->getScore(), 0);
    screen_->onGuiEvent(GUI_EVENT_BEST_SCORE, progress->getHistoryScore(), 0);

    // Installed directly: there is no state to leave yet, and its enter would only close
    // touch, which the screen has already done.
    state_ = GameInitState::create(this);
    state_->retain();
    ++stateSerial_;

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
    eng::Node* parent = screenNode();
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const int colour = progress->getBlockIndex(r, c);
            colourGrid_[r][c] = 0;
            if (!BoardGrid::validColour(colour)) continue;
            Star* piece = PieceGrid::makePiece(colour);
            if (!piece) continue;
            piece->setCurScale(1.f);
            piece->setPos(cellCentre(r, c));
            parent->addChild(piece);
            pieces_.put(r, c, piece);
            colourGrid_[r][c] = colour;
        }
    }
}

void Tessel::dealNewBoard() {
    ViveRazeManager* progress = getViveRazeManager();
    progress->setIntiating(true);
    eng::Node* parent = screenNode();
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const int colour = BoardGrid::colourFromRandom(lrand48());
            Star* piece = PieceGrid::makePiece(colour);
            // The mirror and the snapshot describe what is really on the board, so a cell
            // whose piece could not be made is saved as empty.
            const int placed = piece ? colour : 0;
            colourGrid_[r][c] = placed;
            progress->setBlockIndex(r, c, placed);
            if (!piece) continue;
            const eng::Vec2 centre = cellCentre(r, c);
            piece->setCurScale(1.f);
            piece->setPos(eng::Vec2(centre.x, centre.y + kDealDrop + 64.f * static_cast<float>(r)));
            piece->setDestPos(centre);
            parent->addChild(piece);
            pieces_.put(r, c, piece);
        }
    }
    progress->setLevelStartScore(progress->getScore());
}

// --- per frame and taps -------------------------------------------------------------------

void Tessel::onUpdate(float dt) {
    CallScope scope(callDepth_);
    pieces_.moveAll(dt);
    // Nothing may be tapped while anything is still on its way.
    for (int r = 0; r < kRows; ++r)
        if (pieces_.rowMoving(r)) OnCloseTouch();

    elapsed_ += dt;
    if (state_) state_->execute(dt);
    if (scope.outermost()) releaseRetiredStates();
}

void Tessel::onClick(eng::Vec2 point) {
    if (!screen_) return;
    CallScope scope(callDepth_);
    const TapCell cell = board_geometry::cellAt(visibleArea(), point.x, point.y);
    Star* piece = nullptr;
    if (cell.inside) {
        piece = pieces_.get(cell.row, cell.col);
        tap_ = SelectStar{cell.row, cell.col, piece};
    }
    dispatchTap(*screen_, *this, cell, piece ? piece->getIndex() : 0);
    if (scope.outermost()) releaseRetiredStates();
}

void Tessel::onSelect() {
    current_ = tap_;
    Star* tapped = tap_.star;
    if (!tapped || tapped->isHighLight()) return;

    const CellList group = toGrid().floodFill(tap_.row, tap_.col);
    for (const GridCell& cell : group) {
        Star* piece = pieces_.get(cell.row, cell.col);
        piece->setHighLight(true);
        selection_.push_back(SelectStar{cell.row, cell.col, piece});
    }

    ViveRazeManager* progress = getViveRazeManager();
    const int n = static_cast<int>(selection_.size());
    if (n == 1) {
        tapped->setHighLight(false);
        selection_.clear();
        screen_->onGuiEvent(GUI_EVENT_SELECT_INFO, 0, 0);
    } else if (n >= 2) {
        changeState(GameEliminateState::create(this));
        screen_->onGuiEvent(GUI_EVENT_SELECT_INFO, n, static_cast<unsigned>(progress->getScoreByReduceNum(n)));
    }
    refreshColourGrid();
    // The points of this group are not in the score yet; they arrive as the pieces pop.
    if (progress->getScore() >= progress->getTargetScoreByLevel(progress->getLevel())) screen_->displayLevelPass();
    if (static_cast<int>(selection_.size()) >= 5) screen_->CongratsOnNumBlocks(n);
}

// --- items -------------------------------------------------------------------------------

void Tessel::startItemElimination(const CellList& cells) {
    for (const GridCell& cell : cells) selection_.push_back(SelectStar{cell.row, cell.col, pieces_.get(cell.row, cell.col)});
    changeState(GameEliminateState::create(this));
    ViveRazeManager* progress = getViveRazeManager();
    const int n = cells.size();
    screen_->onGuiEvent(GUI_EVENT_SELECT_INFO, n, static_cast<unsigned>(progress->getScoreByReduceNum(n)));
    refreshColourGrid();
    if (progress->getScore() >= progress->getTargetScoreByLevel(progress->getLevel())) screen_->displayLevelPass();
    // Items pick many pieces cheaply, so they need one more than a tapped group to be praised.
    if (n >= 6) screen_->CongratsOnNumBlocks(n);
}

void Tessel::onBomb() {
    if (!screen_) return;
    startItemElimination(toGrid().bombSelection(tap_.row, tap_.col));
}

void Tessel::OnItemLightning(int colour) {
    if (!screen_) return;
    startItemElimination(toGrid().colourSelection(colour));
}

void Tessel::OnItemPaint(int row, int col, int colour) {
    if (!BoardGrid::inside(row, col) || !BoardGrid::validColour(colour)) return;
    Star* piece = pieces_.get(row, col);
    if (!piece) return;
    PieceGrid::recolour(*piece, colour);
    colourGrid_[row][col] = colour;
}

void Tessel::OnItemRefresh() {
    for (const GridCell& cell : pieces_.rules().refreshOrder())
        PieceGrid::recolour(*pieces_.get(cell.row, cell.col), BoardGrid::colourFromRandom(lrand48()));
    refreshColourGrid();
}

// --- popping, collapse, level end ---------------------------------------------------------

void Tessel::clearSelectStars(int points) {
    if (!screen_) return;
    auto entry = selection_.begin();
    while (entry != selection_.end() && entry->star == nullptr) ++entry;
    if (entry == selection_.end()) return;

    const SelectStar popped = *entry;
    const int colour = popped.star->getIndex();
    const eng::Vec2 centre = cellCentre(popped.row, popped.col);
    removePiece(popped.star);
    screen_->playflash(centre.x, centre.y, colour);
    pieces_.take(popped.row, popped.col);
    selection_.erase(entry);

    ViveRazeManager* progress = getViveRazeManager();
    const int score = progress->getScore() + points;
    setScore(score);
    if (score > progress->getHistoryScore()) setHistoryScore(score);
    screen_->showFlyingScore(popped.row, popped.col, points);
}

int Tessel::getSelectStarLeftNum() {
    int left = 0;
    for (const SelectStar& entry : selection_) {
        if (!entry.star) continue;
        ++left;
        OnCloseTouch();
    }
    return left;
}

void Tessel::onReduce() {
    if (!screen_) return;
    pieces_.collapse();
    pieces_.sendHome(visibleArea());

    if (!pieces_.rules().isLevelEnd()) {
        refreshColourGrid();
        changeState(GameRunningState::create(this));
        return;
    }

    ViveRazeManager* progress = getViveRazeManager();
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isStartOrNot", false);
    const int left = getLeftStarNum();
    const int score = progress->getScore() + progress->getScoreByLeftNum(left);
    refreshColourGrid();
    progress->setScore(score);
    setScore(score);
    if (progress->getScore() >= progress->getTargetScoreByLevel(progress->getLevel())) screen_->displayLevelPass();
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

int Tessel::getLeftStarNum() const { return pieces_.count(); }

void Tessel::clearStarsOneByOne() {
    GridCell cell;
    if (!pieces_.rules().topRightPiece(cell)) return;
    Star* piece = pieces_.take(cell.row, cell.col);
    const int colour = piece->getIndex();
    const eng::Vec2 centre = cellCentre(cell.row, cell.col);
    removePiece(piece);
    if (screen_) screen_->playflash(centre.x, centre.y, colour);
}

bool Tessel::isInitFinish() const {
    const Star* corner = pieces_.get(kRows - 1, kCols - 1);
    return corner != nullptr && corner->isAtDestPos();
}

void Tessel::setNumblocks() {
    ViveRazeManager* progress = getViveRazeManager();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) progress->setBlockIndex(r, c, colourGrid_[r][c]);
}

void Tessel::changeState(TesselState* next) {
    if (next == nullptr || state_ == nullptr) return;
    TesselState* previous = state_;
    previous->exit();
    // The previous state is very likely the one whose execute is running right now, so
    // it is parked until the outermost board call returns.
    retired_.push_back(previous);
    next->retain();
    state_ = next;
    ++stateSerial_;
    next->enter();
}

void Tessel::releaseRetiredStates() {
    // Releasing may not re-enter the board, but take the list first all the same.
    while (!retired_.empty()) {
        TesselState* s = retired_.back();
        retired_.pop_back();
        s->release();
    }
}

// --- what happens after a level -----------------------------------------------------------

void Tessel::gotoNextLevel2() {
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("continue", false);
    ViveRazeManager* progress = getViveRazeManager();
    const int level = progress->getLevel();
    progress->setLevel(level + 1);
    if (level % 2 == 0) PlatformInfo::showAd();

    ClassicScreenFactories& factories = ClassicScreenFactories::instance();
    eng::Node* next = factories.makeNextLevelScreen ? factories.makeNextLevelScreen() : nullptr;
    if (!next || !screen_) return;
    factories.swap(screenNode(), next);
}

void Tessel::gotoGoonLayer() {
    ViveRazeManager* progress = getViveRazeManager();
    if (progress->getGameoverlayerEnabled()) return;
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("continue", false);
    ClassicScreenFactories& factories = ClassicScreenFactories::instance();
    eng::Node* popup = factories.makeContinuePopup ? factories.makeContinuePopup() : nullptr;
    // Only a popup that is really up blocks the next offer; otherwise the next tick retries.
    if (!popup || !screen_) return;
    screenNode()->addChild(popup, 4);
    progress->setGameoverlayerEnabled(true);
}

// --- forwarders and wrappers --------------------------------------------------------------

void Tessel::displayScore(int step) {
    if (screen_) screen_->displayLeftScore(step);
}
void Tessel::hideleftScore() {
    if (screen_) screen_->hideleftscore();
}
void Tessel::hitCandy1() {
    if (screen_) screen_->hitCandy1();
}
void Tessel::hitCandy2() {
    if (screen_) screen_->hitCandy2();
}
void Tessel::OnOpenTouch() {
    if (screen_) screen_->OnOpenTouch();
}
void Tessel::OnCloseTouch() {
    if (screen_) screen_->OnCloseTouch();
}

void Tessel::setScore(int score) {
    if (!screen_) return;
    getViveRazeManager()->setScore(score);
    screen_->onGuiEvent(GUI_EVENT_SCORE, score, 0);
}

void Tessel::setHistoryScore(int score) {
    if (!screen_) return;
    getViveRazeManager()->setHistoryScore(score);
    screen_->onGuiEvent(GUI_EVENT_BEST_SCORE, score, 0);
}

bool Tessel::isLevelEnd() const { return toGrid().isLevelEnd(); }

bool Tessel::isGameOver() const {
    ViveRazeManager* progress = getViveRazeManager();
    return progress->getScore() < progress->getTargetScoreByLevel(progress->getLevel());
}

bool Tessel::isNeedHoriAdjust() const { return toGrid().isNeedHoriAdjust(); }
int Tessel::getCheckEndCol() const { return toGrid().getCheckEndCol(); }

// --- inspection ---------------------------------------------------------------------------

Star* Tessel::getStar(int row, int col) const { return pieces_.get(row, col); }

int Tessel::getColorIndex(int row, int col) const {
    return BoardGrid::inside(row, col) ? colourGrid_[row][col] : 0;
}

BoardGrid Tessel::toGrid() const { return pieces_.rules(); }

VisibleArea Tessel::visibleArea() const {
    const eng::Director& director = eng::Director::instance();
    const eng::Vec2 origin = director.getVisibleOrigin();
    const eng::Size size = director.getVisibleSize();
    return VisibleArea{origin.x, origin.y, size.width, size.height};
}

eng::Vec2 Tessel::cellCentre(int row, int col) const {
    const VisibleArea area = visibleArea();
    return eng::Vec2(board_geometry::cellCentreX(area, col), board_geometry::cellCentreY(area, row));
}

void Tessel::refreshColourGrid() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const Star* piece = pieces_.get(r, c);
            colourGrid_[r][c] = piece ? piece->getIndex() : 0;
        }
}

void Tessel::removePiece(Star* piece) {
    if (piece && piece->getParent()) piece->removeFromParentAndCleanup(true);
}

eng::Node* Tessel::screenNode() const { return screen_ ? screen_->getScreenNode() : nullptr; }
