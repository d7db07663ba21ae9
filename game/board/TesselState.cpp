/*
 * Accumulates frame time and carries what exceeds a tick forward.
 */
#include "game/board/TesselState.h"

bool TesselState::tickDue(float dt) {
    tick_ += dt;
    if (tick_ < kTick) return false;
    tick_ -= kTick;
    return true;
}
