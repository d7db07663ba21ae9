/*
 * Keeps two records of a board in step: the rules grid with colours, marks and ids, and an array
 * of sprite pointers for the same cells. A collapse is worked out on the grid, and its moves are
 * then replayed on the pointers. After that sendHome gives the sprites their destinations, moveAll
 * walks them there frame by frame, and the arrival checks tell a caller when the motion has ended.
 */
#include "game/board/PieceGrid.h"

#include "engine/scene/SpriteFrameCache.h"
#include "game/board/Star.h"

void PieceGrid::put(int row, int col, Star* piece) {
    if (!BoardGrid::inside(row, col)) return;
    cells_[row][col] = piece;
    if (!piece) {
        grid_.clear(row, col);
        return;
    }
    grid_.place(row, col, piece->getIndex(), row * kCols + col);
    if (piece->isHighLight()) grid_.setHighlight(row, col, true);
}

// The sprite itself is untouched and keeps its parent node, so removing it from the screen is left
// to the caller.
Star* PieceGrid::take(int row, int col) {
    if (!BoardGrid::inside(row, col)) return nullptr;
    Star* piece = cells_[row][col];
    cells_[row][col] = nullptr;
    grid_.clear(row, col);
    return piece;
}

CollapseResult PieceGrid::collapse() {
    const CollapseResult result = grid_.collapse();
    if (result.moveCount == 0) return result;
    // A cell can be the source of one move and the target of another: with row 0 empty, the piece
    // in row 1 drops to 0 and the one in row 2 drops to 1. Reading from a copy, and emptying all
    // sources before filling targets, keeps both pieces.
    Star* before[kRows][kCols];
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) before[r][c] = cells_[r][c];
    // Every cell a piece left is empty unless another piece arrived in it.
    for (int i = 0; i < result.moveCount; ++i) cells_[result.moves[i].from.row][result.moves[i].from.col] = nullptr;
    for (int i = 0; i < result.moveCount; ++i) {
        const PieceMove& move = result.moves[i];
        cells_[move.to.row][move.to.col] = before[move.from.row][move.from.col];
    }
    // The grid carried the old cells along as ids; they name the new cells again.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (grid_.has(r, c)) {
                // The mark is read before place rewrites the cell and put back afterwards. A piece
                // that fell from (3,4) to (2,4) still carries id 34 here and gets 24.
                const bool marked = grid_.highlighted(r, c);
                grid_.place(r, c, grid_.colour(r, c), r * kCols + c);
                if (marked) grid_.setHighlight(r, c, true);
            }
    return result;
}

void PieceGrid::sendHome(const VisibleArea& area) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (Star* piece = cells_[r][c])
                piece->setDestPos(eng::Vec2(board_geometry::cellCentreX(area, c), board_geometry::cellCentreY(area, r)));
}

bool PieceGrid::paint(int row, int col, StarColor colour) {
    Star* piece = get(row, col);
    if (!piece || !grid_.paint(row, col, colour)) return false;
    recolour(*piece, colour);
    piece->showRepaint();
    return true;
}

void PieceGrid::setHighlight(int row, int col, bool on) {
    Star* piece = get(row, col);
    if (!piece) return;
    piece->setHighLight(on);
    grid_.setHighlight(row, col, on);
}

void PieceGrid::moveAll(float dt) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (Star* piece = cells_[r][c]) piece->onUpdate(dt);
}

bool PieceGrid::rowMoving(int row) const {
    if (row < 0 || row >= kRows) return false;
    for (int c = 0; c < kCols; ++c)
        if (cells_[row][c] && !cells_[row][c]->isAtDestPos()) return true;
    return false;
}

bool PieceGrid::allAtDestPos() const {
    for (int r = 0; r < kRows; ++r)
        if (rowMoving(r)) return false;
    return true;
}

bool PieceGrid::allArrived() const {
    // Stricter than allAtDestPos: a piece just repainted stands in its cell but has not arrived
    // until it has grown back.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (cells_[r][c] && !cells_[r][c]->hasArrived()) return false;
    return true;
}

void PieceGrid::recolour(Star& piece, StarColor colour) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrame(Star::framePathOf(colour)))
        piece.setDisplayFrame(frame);
    piece.setIndex(colour);
}

Star* PieceGrid::makePiece(StarColor colour) {
    return Star::create(colour, eng::SpriteFrameCache::instance().getSpriteFrame(Star::framePathOf(colour)));
}
