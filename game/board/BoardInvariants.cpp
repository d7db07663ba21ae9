#include "game/board/BoardInvariants.h"

#include <cstdio>

#include "game/board/PieceLayoutCheck.h"
#include "game/board/Star.h"
#include "game/board/Tessel.h"
#include "game/board/TesselState.h"
#include "game/progress/ViveRazeManager.h"

int BoardInvariants::leftoverBonus(int piecesLeft) {
    return piecesLeft >= 0 && piecesLeft < 10 ? 2000 - 20 * piecesLeft * piecesLeft : 0;
}

void BoardInvariants::attach(const Tessel& board) {
    expectedScore_ = getViveRazeManager()->getScore();
    kindBefore_ = board.stateKind();
    piecesBefore_ = board.getLeftStarNum();
    serialBefore_ = board.getStateSerial();
    eliminateSerial_ = 0;
    popsInGroup_ = 0;
}

void BoardInvariants::beforeFrame(const Tessel& board) {
    kindBefore_ = board.stateKind();
    piecesBefore_ = board.getLeftStarNum();
    serialBefore_ = board.getStateSerial();
    // A frame that starts outside a popping group, or in a group not seen before, counts
    // its pops from the first piece again (a tap may start a group inside the frame itself).
    if (kindBefore_ != TesselState::Kind::Eliminate || serialBefore_ != eliminateSerial_) popsInGroup_ = 0;
}

std::vector<std::string> BoardInvariants::afterFrame(const Tessel& board) {
    std::vector<std::string> broken;
    ViveRazeManager* progress = getViveRazeManager();
    const std::optional<TesselState::Kind> kind = board.stateKind();
    const int pieces = board.getLeftStarNum();
    const bool stateChanged = board.getStateSerial() != serialBefore_;

    // Pieces leave the board only by popping or, once a level has ended, as leftovers.
    if (!isLevelEndKind(kindBefore_)) {
        for (int popped = piecesBefore_ - pieces; popped > 0; --popped) expectedScore_ += 10 * popsInGroup_++ + 5;
    }
    if (kind == TesselState::Kind::Eliminate) eliminateSerial_ = board.getStateSerial();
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
    checkPieceLayout(board, kind != TesselState::Kind::Eliminate, broken);

    if (kind == TesselState::Kind::Running) {
        for (int r = 0; r < Tessel::kRows; ++r)
            for (int c = 0; c < Tessel::kCols; ++c) {
                const Star* s = board.getStar(r, c);
                const StarColor colour = s ? s->getIndex() : StarColor::Empty;
                if (board.getColorIndex(r, c) != colour) broken.push_back(cellProblem("colour mirror differs", r, c));
                if (stateChanged && progress->getBlockIndex(r, c) != colourCode(colour))
                    broken.push_back(cellProblem("snapshot differs on entering play", r, c));
            }
    }

    checkSelection(board, broken);
    return broken;
}
