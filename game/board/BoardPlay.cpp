/*
 * Carries out piece handling, selections and touch control for a board, keeping the grid, the
 * on-screen nodes and the selection in step. A tap is recorded first, and selectGroup works from
 * that record; popNext then takes the selection apart one piece per call, and collapse closes the
 * holes and gives the pieces new destinations. Touch depends on two flags: what the state wants
 * and what the screen was last told. Movement and pending pops close it without changing the wish,
 * so the end of a frame can open it again.
 */
#include "game/board/BoardPlay.h"

#include <cstdlib>

#include "engine/app/Director.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/board/Star.h"
#include "game/progress/ViveRazeManager.h"

BoardPlay::~BoardPlay() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) removePiece(r, c);
}

bool BoardPlay::attach(eng::Node* board, const BoardScreen& screen) {
    // Refuses before anything is stored, so after a failure screen_.node stays null and addPiece
    // creates nothing.
    if (!board || !screen.complete()) return false;
    screen_ = screen;
    // The batch is kept for the art's sake only; pieces go on the screen.
    pieceBatch_ = eng::SpriteBatchNode::create("stars.png");
    if (pieceBatch_) board->addChild(pieceBatch_);
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("stars.plist");
    return true;
}

// --- pieces ------------------------------------------------------------------------------

Star* BoardPlay::addPiece(int row, int col, StarColor colour, eng::Vec2 start, float scale) {
    if (!BoardGrid::inside(row, col) || !screen_.node) return nullptr;
    Star* piece = PieceGrid::makePiece(colour);
    if (!piece) return nullptr;
    // The current scale first: setting it also sets the destination scale.
    piece->setCurScale(scale);
    piece->setDestScale(1.f);
    piece->setPos(start);
    piece->setDestPos(cellCentre(row, col));
    screen_.node->addChild(piece);
    pieces_.put(row, col, piece);
    return piece;
}

BoardGrid BoardPlay::drawDeal() {
    BoardGrid deal;
    // One draw per cell, row by row; changing this order changes the board a given generator state
    // produces.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) deal.place(r, c, BoardGrid::colourFromRandom(lrand48()), r * kCols + c);
    return deal;
}

void BoardPlay::dealBoard(const BoardGrid& colours) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            if (!colours.has(r, c)) continue;
            const eng::Vec2 centre = cellCentre(r, c);
            // Row 0 starts 960 above its cell and row 9 starts 960 + 9 * 64 = 1536 above.
            addPiece(r, c, colours.colour(r, c),
                     eng::Vec2(centre.x, centre.y + kDealDrop + 64.f * static_cast<float>(r)), 1.f);
        }
}

void BoardPlay::removePiece(int row, int col) {
    Star* piece = pieces_.take(row, col);
    if (piece && piece->getParent()) piece->removeFromParentAndCleanup(true);
}

// --- taps and selections -----------------------------------------------------------------

TapCell BoardPlay::recordTap(eng::Vec2 point) {
    const TapCell cell = board_geometry::cellAt(visibleArea(), point.x, point.y);
    // A tap beside the board leaves the previous record untouched, so callers must check the
    // returned cell.
    if (cell.inside) {
        tap_.where = SelectStar{cell.row, cell.col, pieces_.get(cell.row, cell.col)};
        tap_.colour = grid().colour(cell.row, cell.col);
    }
    return cell;
}

int BoardPlay::selectGroup() {
    const SelectStar& tapped = tap_.where;
    if (!tapped.star || grid().highlighted(tapped.row, tapped.col)) return 0;
    // The group is taken before any mark is set, because floodFill skips marked pieces.
    const CellList group = grid().floodFill(tapped.row, tapped.col);
    for (const GridCell& cell : group) {
        pieces_.setHighlight(cell.row, cell.col, true);
        selection_.push_back(SelectStar{cell.row, cell.col, pieces_.get(cell.row, cell.col)});
    }
    // A lone piece loses its mark and the whole selection is emptied, yet the result is still 1,
    // which tells it apart from a tap that held no free piece.
    if (group.size() == 1) {
        pieces_.setHighlight(tapped.row, tapped.col, false);
        selection_.clear();
    }
    return group.size();
}

void BoardPlay::selectCells(const CellList& cells) {
    for (const GridCell& cell : cells) selection_.push_back(SelectStar{cell.row, cell.col, pieces_.get(cell.row, cell.col)});
}

bool BoardPlay::popNext(SelectStar& popped) {
    // Entries without a piece are stepped over but stay in the list.
    auto entry = selection_.begin();
    while (entry != selection_.end() && entry->star == nullptr) ++entry;
    if (entry == selection_.end()) return false;
    popped = *entry;
    // Colour and centre are read before the removal, which empties the cell; afterwards the colour
    // would read as Empty and the burst would be wrong.
    const StarColor colour = grid().colour(popped.row, popped.col);
    const eng::Vec2 centre = cellCentre(popped.row, popped.col);
    removePiece(popped.row, popped.col);
    screen_.effects->playflash(centre.x, centre.y, colour);
    selection_.erase(entry);
    return true;
}

int BoardPlay::selectionLeft() {
    int left = 0;
    for (const SelectStar& entry : selection_) {
        if (!entry.star) continue;
        ++left;
        holdTouch();
    }
    return left;
}

GroupUnder BoardPlay::groupAt(eng::Vec2 point) const {
    GroupUnder under;
    const TapCell cell = board_geometry::cellAt(visibleArea(), point.x, point.y);
    if (!cell.inside) return under;
    under.cells = grid().floodFill(cell.row, cell.col);
    // A lone piece is still returned in cells, but with 0 points and the Empty colour.
    if (under.cells.size() >= 2) {
        under.points = getViveRazeManager()->getScoreByReduceNum(under.cells.size());
        under.colour = grid().colour(cell.row, cell.col);
    }
    return under;
}

// --- rules -------------------------------------------------------------------------------

bool BoardPlay::collapse() {
    const CollapseResult result = pieces_.collapse();
    pieces_.sendHome(visibleArea());
    return result.moveCount > 0;
}

void BoardPlay::refreshColours() {
    // The list is complete before the first repaint, and one number is drawn per occupied cell.
    for (const GridCell& cell : grid().refreshOrder())
        pieces_.paint(cell.row, cell.col, BoardGrid::colourFromRandom(lrand48()));
}

// --- frames and touch --------------------------------------------------------------------

void BoardPlay::movePieces(float dt) {
    pieces_.moveAll(dt);
    // Nothing may be tapped while anything is still on its way.
    for (int r = 0; r < kRows; ++r)
        if (pieces_.rowMoving(r)) holdTouch();
}

void BoardPlay::openTouch() {
    // The wish is kept even when moving pieces prevent opening now; runFrame tries again at the
    // end of each frame.
    touchWanted_ = true;
    settleTouch();
}

void BoardPlay::closeTouch() {
    touchWanted_ = false;
    holdTouch();
}

void BoardPlay::holdTouch() {
    // Leaves touchWanted_ alone, so this is a pause unless closeTouch called it. The screen is
    // told on every call, even when touch is already closed.
    touchOpen_ = false;
    if (screen_.touch) screen_.touch->OnCloseTouch();
}

void BoardPlay::settleTouch() {
    if (!touchWanted_ || touchOpen_ || !piecesStill() || !screen_.touch) return;
    // Set before the callback, so a nested call from OnOpenTouch returns at once and the screen
    // hears of each opening once.
    touchOpen_ = true;
    screen_.touch->OnOpenTouch();
}

// --- geometry ----------------------------------------------------------------------------

VisibleArea BoardPlay::visibleArea() {
    // Read afresh on each call, so positions follow a change of the visible area.
    const eng::Director& director = eng::Director::instance();
    const eng::Vec2 origin = director.getVisibleOrigin();
    const eng::Size size = director.getVisibleSize();
    return VisibleArea{origin.x, origin.y, size.width, size.height};
}

eng::Vec2 BoardPlay::cellCentre(int row, int col) {
    const VisibleArea area = visibleArea();
    return eng::Vec2(board_geometry::cellCentreX(area, col), board_geometry::cellCentreY(area, row));
}
