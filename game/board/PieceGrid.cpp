#include "game/board/PieceGrid.h"

#include "engine/scene/SpriteFrameCache.h"
#include "game/board/Star.h"

Star* PieceGrid::take(int row, int col) {
    if (!BoardGrid::inside(row, col)) return nullptr;
    Star* piece = cells_[row][col];
    cells_[row][col] = nullptr;
    return piece;
}

int PieceGrid::count() const {
    int n = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) n += cells_[r][c] ? 1 : 0;
    return n;
}

BoardGrid PieceGrid::rules() const {
    BoardGrid grid;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (const Star* piece = cells_[r][c]) {
                grid.place(r, c, piece->getIndex(), r * kCols + c);
                if (piece->isHighLight()) grid.setHighlight(r, c, true);
            }
    return grid;
}

CollapseResult PieceGrid::collapse() {
    BoardGrid grid = rules();
    const CollapseResult result = grid.collapse();
    if (result.moveCount == 0) return result;
    Star* before[kRows][kCols];
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) before[r][c] = cells_[r][c];
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const int id = grid.id(r, c);
            cells_[r][c] = id == BoardGrid::kNoPiece ? nullptr : before[id / kCols][id % kCols];
        }
    return result;
}

void PieceGrid::sendHome(const VisibleArea& area) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (Star* piece = cells_[r][c])
                piece->setDestPos(eng::Vec2(board_geometry::cellCentreX(area, c), board_geometry::cellCentreY(area, r)));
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

void PieceGrid::recolour(Star& piece, int colour) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrame(Star::framePathOf(colour)))
        piece.setDisplayFrame(frame);
    piece.setIndex(colour);
}

Star* PieceGrid::makePiece(int colour) {
    return Star::create(colour, eng::SpriteFrameCache::instance().getSpriteFrame(Star::framePathOf(colour)));
}
