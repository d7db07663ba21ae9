/*
 * Checks a board by comparing it after each frame with a snapshot taken before. Call attach first,
 * then beforeFrame and afterFrame in pairs, since pops are found as the drop in selected pieces
 * between the two. The expected score, the group's serial and the last counter carry over from
 * frame to frame.
 */
#include "game/modes/RefillInvariants.h"

#include <cstdio>

#include "game/board/PieceLayoutCheck.h"
#include "game/modes/RefillBoard.h"
#include "game/modes/RefillKind.h"
#include "game/modes/TesselStep.h"
#include "game/modes/TesselTime.h"
#include "game/progress/ViveRazeManager.h"

int RefillInvariants::selectedLeft(const RefillBoard& board) {
    int left = 0;
    for (const SelectStar& entry : board.getSelectStars()) left += entry.star ? 1 : 0;
    return left;
}

int RefillInvariants::counterOf(const RefillBoard&) const {
    if (step_) return step_->getMoves();
    return time_ ? time_->getSeconds() : 0;
}

void RefillInvariants::attach(const RefillBoard& board) {
    step_ = dynamic_cast<const TesselStep*>(&board);
    time_ = dynamic_cast<const TesselTime*>(&board);
    expectedScore_ = pops_ = popsInGroup_ = 0;
    groupSerial_ = 0;
    // Relies on the casts above: counterOf reads through step_ and time_.
    counter_ = counterOf(board);
    beforeFrame(board);
}

void RefillInvariants::beforeFrame(const RefillBoard& board) {
    selectedBefore_ = selectedLeft(board);
    serialBefore_ = board.getStateSerial();
    // A group not seen before (a tap starts one between frames) counts from its first piece.
    if (board.stateKind() == RefillKind::Eliminate && serialBefore_ != groupSerial_) {
        // The serial identifies the group, so one that pops over several frames keeps its piece
        // index instead of starting again at 5 points.
        groupSerial_ = serialBefore_;
        popsInGroup_ = 0;
    }
}

std::vector<std::string> RefillInvariants::afterFrame(const RefillBoard& board) {
    std::vector<std::string> broken;
    char text[128];
    const std::optional<RefillKind> kind = board.stateKind();

    for (int popped = selectedBefore_ - selectedLeft(board); popped > 0; --popped) {
        // The index is used before it grows: three pops give 5 + 15 + 25 = 45.
        expectedScore_ += 10 * popsInGroup_++ + 5;
        ++pops_;
    }
    const int paid = getViveRazeManager()->getGameclassscore();
    // Less than expected is no fault, as points are paid only when their numbers land.
    if (paid > expectedScore_) {
        std::snprintf(text, sizeof text, "score %d, more than the %d points popped", paid, expectedScore_);
        broken.push_back(text);
    }

    const int counter = counterOf(board);
    if (counter < 0 || counter > counter_) {
        std::snprintf(text, sizeof text, "counter went from %d to %d", counter_, counter);
        broken.push_back(text);
    }
    // Kept even after a broken rule, so one wrong jump is not reported again on the next frame.
    counter_ = counter;

    // Holes only exist while a selection is being popped; a settled board is full again.
    checkPieceLayout(board, kind != RefillKind::Eliminate, broken);
    // Running alone is not enough: pieces must also be still before the count is judged.
    if (kind == RefillKind::Running && board.isSpawnFinish() &&
        board.getLeftStarNum() != BoardGrid::kRows * BoardGrid::kCols) {
        std::snprintf(text, sizeof text, "a settled board holds %d pieces", board.getLeftStarNum());
        broken.push_back(text);
    }
    checkSelection(board, broken);
    return broken;
}
