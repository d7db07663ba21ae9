/*
 * Gives the refilling board its step rules: a budget of moves, spent one per chosen group, and a
 * separate best score.
 */
#include "game/modes/TesselStep.h"

#include "game/modes/ModeBoardEvents.h"
#include "game/modes/TesselStepState.h"
#include "game/progress/ViveRazeManager.h"

TesselStep* TesselStep::create(const BoardScreen& screen, StepBoardEvents* events) {
    return eng::createAutoreleased<TesselStep>(screen, events);
}

bool TesselStep::init(const BoardScreen& screen, StepBoardEvents* events) {
    events_ = events;
    moves_ = kMoves;
    return initRefill(screen, events);
}

PlayState* TesselStep::newState(RefillKind kind) { return makeRefillState(this, kind); }

int TesselStep::bestScore() const { return getViveRazeManager()->getHistoryStepScore(); }

void TesselStep::keepBestScore(int score) { getViveRazeManager()->setHistoryStepScore(score); }

void TesselStep::sendEvent(ModeHudEvent event, int value, unsigned extra) {
    // Only the type changes here, so both enums must give an event the same number.
    events_->onGuiEvent(static_cast<GUI_EVENT_STEP_TYPE>(event), value, extra);
}

void TesselStep::onGroupChosen() {
    // Stops at 0, since isGameover tests for exactly that: 1 becomes 0, and 0 stays.
    moves_ = moves_ > 0 ? moves_ - 1 : 0;
    events_->onShowSteps(moves_);
}
