#pragma once
// The time board's states: those of the step board (RefillStates.h), except that leaving
// init starts the countdown.
#include "game/modes/RefillStates.h"
#include "game/modes/TesselTime.h"

using TesselTimeState = RefillState<TesselTime>;
using GameInitTimeState = RefillInitState<TesselTime>;
using GameRunningTimeState = RefillRunningState<TesselTime>;
using GameEliminateTimeState = RefillEliminateState<TesselTime>;
using GameSpawnTimeState = RefillSpawnState<TesselTime>;

// The opening deal has landed and play begins: from here the seconds count. A specialisation
// must be seen wherever the state is made, so whatever makes or names the time states includes
// this header, never RefillStates.h alone.
template <>
inline void GameInitTimeState::exit() {
    if (board_) board_->setCountDownState(true);
}
