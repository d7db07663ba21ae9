#include "game/board/BoardInvariants.h"

#include <cmath>
#include <cstdio>

#include "game/board/Star.h"
#include "game/board/Tessel.h"
#include "game/board/TesselState.h"
#include "game/progress/ViveRazeManager.h"

namespace {

int kindOf(const Tessel& board) { return board.getState() ? board.getState()->getKind() : -1; }

bool isLevelEndKind(int kind) { return kind == TesselState::kPassLevel || kind == TesselState::kGameOver; }

bool samePoint(eng::Vec2 a, eng::Vec2 b) {
    return std::fabs(a.x - b.x) < Star::kArrivalEpsilon && std::fabs(a.y - b.y) < Star::kArrivalEpsilon;
}

std::string cellText(const char* what, int row, int col) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s at (%d,%d)", what, row, col);
    return buffer;
}

}  // namespace

int BoardInvariants::leftoverBonus(int piecesLeft) {
    return piecesLeft >= 0 && piecesLeft < 10 ? 2000 - 20 * piecesLeft * piecesLeft : 0;
}

void BoardInvariants::attach(const Tessel& board) {
    expectedScore_ = getViveRazeManager()->getScore();
    kindBefore_ = kindOf(board);
    piecesBefore_ = board.getLeftStarNum();
    serialBefore_ = board.getStateSerial();
    eliminateSerial_ = 0;
    popsInGroup_ = 0;
}

void BoardInvariants::beforeFrame(const Tessel& board) {
    kindBefore_ = kindOf(board);
    piecesBefore_ = board.getLeftStarNum();
    serialBefore_ = board.getStateSerial();
    // A frame that starts outside a popping group, or in a group not seen before, counts
    // its pops from the first piece again (a tap may start a group inside the frame itself).
    if (kindBefore_ != TesselState::kEliminate || serialBefore_ != eliminateSerial_) popsInGroup_ = 0;
}

std::vector<std::string> BoardInvariants::afterFrame(const Tessel& board) {
    std::vector<std::string> broken;
    ViveRazeManager* progress = getViveRazeManager();
    const int kind = kindOf(board);
    const int pieces = board.getLeftStarNum();
    const bool stateChanged = board.getStateSerial() != serialBefore_;

    // Pieces leave the board only by popping or, once a level has ended, as leftovers.
    if (!isLevelEndKind(kindBefore_)) {
        for (int popped = piecesBefore_ - pieces; popped > 0; --popped) expectedScore_ += 10 * popsInGroup_++ + 5;
    }
    if (kind == TesselState::kEliminate) eliminateSerial_ = board.getStateSerial();
    if (stateChanged && isLevelEndKind(kind) && !isLevelEndKind(kindBefore_)) {
        expectedScore_ += leftoverBonus(pieces);
        ++levelsSettled_;
    }
    if (progress->getScore() != expectedScore_) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "score %d, expected %d", progress->getScore(), expectedScore_);
        broken.push_back(buffer);
    }

    // Holes only exist while a selection is being popped.
    checkLayout(board, kind != TesselState::kEliminate, broken);

    if (kind == TesselState::kRunning) {
        for (int r = 0; r < Tessel::kRows; ++r)
            for (int c = 0; c < Tessel::kCols; ++c) {
                const Star* s = board.getStar(r, c);
                const int colour = s ? s->getIndex() : 0;
                if (board.getColorIndex(r, c) != colour) broken.push_back(cellText("colour mirror differs", r, c));
                if (stateChanged && progress->getBlockIndex(r, c) != colour)
                    broken.push_back(cellText("snapshot differs on entering play", r, c));
            }
    }

    for (const SelectStar& entry : board.getSelectStars())
        if (entry.star && board.getStar(entry.row, entry.col) != entry.star)
            broken.push_back(cellText("selected piece not in its cell", entry.row, entry.col));
    return broken;
}

void BoardInvariants::checkLayout(const Tessel& board, bool collapsed, std::vector<std::string>& out) const {
    const eng::Node* parent = board.getScreenNode();
    const Star* seen[Tessel::kRows * Tessel::kCols] = {};
    int seenCount = 0;
    for (int r = 0; r < Tessel::kRows; ++r) {
        for (int c = 0; c < Tessel::kCols; ++c) {
            const Star* s = board.getStar(r, c);
            if (!s) continue;
            for (int i = 0; i < seenCount; ++i)
                if (seen[i] == s) out.push_back(cellText("piece in two cells", r, c));
            seen[seenCount++] = s;
            if (s->getParent() != parent) out.push_back(cellText("piece not on the screen", r, c));
            const eng::Vec2 centre = board.cellCentre(r, c);
            if (!samePoint(s->getDestPos(), centre)) out.push_back(cellText("piece heading elsewhere", r, c));
            if (s->isAtDestPos() && !samePoint(s->getCurPos(), centre))
                out.push_back(cellText("arrived piece outside its cell", r, c));
            if (collapsed && r > 0 && !board.getStar(r - 1, c)) out.push_back(cellText("floating piece", r, c));
        }
    }
    if (collapsed) {
        bool emptySeen = false;
        for (int c = 0; c < Tessel::kCols; ++c) {
            const bool empty = board.getStar(0, c) == nullptr;
            if (empty) emptySeen = true;
            if (!empty && emptySeen) out.push_back(cellText("gap between columns", 0, c));
        }
    }
}
