/*
 * Gives the refilling board its time rules: once the countdown is switched on, beforeStates
 * gathers frame time into whole seconds and reports the count through the events.
 */
#include "game/modes/TesselTime.h"

#include "game/board/PlayState.h"
#include "game/modes/ModeBoardEvents.h"
#include "game/modes/TesselTimeState.h"
#include "game/progress/ViveRazeManager.h"

TesselTime* TesselTime::create(const BoardScreen& screen, TimeBoardEvents* events) {
    return eng::createAutoreleased<TesselTime>(screen, events);
}

bool TesselTime::init(const BoardScreen& screen, TimeBoardEvents* events) {
    events_ = events;
    seconds_ = kSeconds;
    // Stays off until the init state's exit, so the opening deal costs no time.
    countingDown_ = false;
    secondAccumulator_ = 0.f;
    return initRefill(screen, events);
}

PlayState* TesselTime::newState(RefillKind kind) { return makeRefillState(this, kind); }

int TesselTime::bestScore() const { return getViveRazeManager()->getHistoryTimeScore(); }

void TesselTime::keepBestScore(int score) { getViveRazeManager()->setHistoryTimeScore(score); }

void TesselTime::sendEvent(ModeHudEvent event, int value, unsigned extra) {
    events_->onGuiEvent(static_cast<GUI_EVENT_TIME_TYPE>(event), value, extra);
}

void TesselTime::beforeStates(float dt) {
    if (!countingDown_) return;
    // One second at most per frame; a long frame leaves the rest for the next ones.
    if (!board_tick::due(secondAccumulator_, dt, 1.f)) return;
    seconds_ -= 1;
    // Going from 6 to 5 beeps, and so does 1 to 0; a further step gives -1, which returns without
    // a beep to the 0 that isGameover tests for.
    if (seconds_ < 0)
        seconds_ = 0;
    else if (seconds_ <= 5)
        events_->playBeep();
    events_->onShowSeconds(seconds_);
}
