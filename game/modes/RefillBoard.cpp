#include "game/modes/RefillBoard.h"

#include "game/board/ClassicScoring.h"
#include "game/board/Star.h"
#include "game/modes/ModeBoardEvents.h"
#include "game/modes/RefillStates.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/PlatformInfo.h"

RefillBoard::~RefillBoard() = default;

bool RefillBoard::initRefill(const BoardScreen& screen, ResultRequest* result) {
    if (!eng::Node::init() || result == nullptr || !play_.attach(this, screen)) return false;
    result_ = result;

    ViveRazeManager* progress = getViveRazeManager();
    // The deal falls in with the distance-dependent speeds, as a new classic board does.
    progress->setIntiating(true);
    progress->setGameclass(gameClass());
    progress->setGameclassscore(0);
    progress->setModeResult(std::nullopt);
    // Every game begins with a new random board; nothing of it is ever saved.
    play_.dealNewBoard();

    PlatformInfo::askAd();
    sendEvent(ModeHudEvent::Score, 0, 0);
    sendEvent(ModeHudEvent::Best, bestScore(), 0);
    play_.installState(newState(RefillKind::Init));
    return true;
}

// --- per frame and taps -------------------------------------------------------------------

void RefillBoard::onUpdate(float dt) {
    play_.runFrame(dt, [this, dt] { beforeStates(dt); });
    // Told at once, not when the result screen comes: a game killed in between still pays.
    if (isGameover() && !outcomeSent_) {
        outcomeSent_ = true;
        result_->outcomeKnown(pointsToPop_);
    }
}

void RefillBoard::onClick(eng::Vec2 point) {
    if (isGameover()) return;
    play_.onClick(*this, point);
}

void RefillBoard::onSelect() {
    const int n = play_.selectGroup();
    if (n == 0) return;
    if (n == 1) {
        sendEvent(ModeHudEvent::SelectInfo, 0, 0);
        return;
    }
    onGroupChosen();
    startElimination(n, 5);
}

void RefillBoard::startElimination(int size, int praiseFrom) {
    pointsToPop_ = classic_scoring::groupPoints(size);
    changeState(newState(RefillKind::Eliminate));
    sendEvent(ModeHudEvent::SelectInfo, size, static_cast<unsigned>(getViveRazeManager()->getScoreByReduceNum(size)));
    if (size >= praiseFrom) play_.screen().effects->CongratsOnNumBlocks(size);
}

// --- items -------------------------------------------------------------------------------

void RefillBoard::onBomb() {
    const SelectStar& tap = play_.tapRecord();
    const CellList cells = toGrid().bombSelection(tap.row, tap.col);
    play_.selectCells(cells);
    // Items pick many pieces cheaply, so they need one more than a tapped group to be praised.
    startElimination(cells.size(), 6);
}

void RefillBoard::OnItemLightning(StarColor colour) {
    const CellList cells = toGrid().colourSelection(colour);
    play_.selectCells(cells);
    startElimination(cells.size(), 6);
}

bool RefillBoard::OnItemPaint(int row, int col, StarColor colour) {
    return !isGameover() && play_.paint(row, col, colour);
}

void RefillBoard::OnItemRefresh() {
    if (!isGameover()) play_.refreshColours();
}

// --- popping, collapse, refill ------------------------------------------------------------

void RefillBoard::clearSelectStars(int points) {
    SelectStar popped;
    pointsToPop_ = pointsToPop_ > points ? pointsToPop_ - points : 0;
    // The screen pays the points when the flying number lands.
    if (play_.popNext(popped)) play_.screen().effects->showFlyingScore(popped.row, popped.col, points);
}

void RefillBoard::onReduce() {
    play_.collapse();
    // A full board that moved nothing has nothing to grow: it stays waiting for a tap, and
    // touch stays open, instead of closing for a refill that fills nothing.
    if (getLeftStarNum() == kRows * kCols)
        changeState(newState(RefillKind::Running));
    else
        changeState(newState(RefillKind::Spawn));
}

int RefillBoard::setSpawnStar() {
    int made = 0;
    for (const GridCell& cell : toGrid().emptyCells()) {
        const StarColor colour = BoardGrid::colourFromRandom(lrand48());
        // A piece that cannot be made leaves the cell empty until a later refill.
        if (play_.addPiece(cell.row, cell.col, colour, cellCentre(cell.row, cell.col), kSpawnScale)) ++made;
    }
    return made;
}

void RefillBoard::changeState(PlayState* next) { play_.changeState(next); }

std::optional<RefillKind> RefillBoard::stateKind() const {
    // Every state of these boards is a RefillState, made from a RefillKind (newState).
    if (const PlayState* state = getState()) return static_cast<RefillKind>(state->kindNumber());
    return std::nullopt;
}

void RefillBoard::gotoResultLayer() { result_->gotoResultLayer(); }

// --- scores -------------------------------------------------------------------------------

void RefillBoard::setScore(int score) {
    getViveRazeManager()->setGameclassscore(score);
    sendEvent(ModeHudEvent::Score, score, 0);
}

void RefillBoard::setHistoryScore(int score) {
    keepBestScore(score);
    sendEvent(ModeHudEvent::Best, score, 0);
}
