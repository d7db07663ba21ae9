#pragma once
// The step board's states: init 0, running 1, eliminate 2, spawn 3, played as every
// refilling board plays them (RefillStates.h).
#include "game/modes/RefillStates.h"
#include "game/modes/TesselStep.h"

using TesselStepState = RefillState<TesselStep>;
using GameInitStepState = RefillInitState<TesselStep>;
using GameRunningStepState = RefillRunningState<TesselStep>;
using GameEliminateStepState = RefillEliminateState<TesselStep>;
using GameSpawnStepState = RefillSpawnState<TesselStep>;
