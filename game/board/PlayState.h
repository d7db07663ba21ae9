#pragma once
// What every board's states share: a kind number the dumps and the bots read, and the three
// steps a board runs them through. Each mode has its own state classes on top of this; a
// board owns its current one through a StateSlot.
#include "engine/core/Ref.h"

class PlayState : public eng::Ref {
public:
    ~PlayState() override = default;
    virtual void enter() = 0;
    virtual void execute(float dt) = 0;
    virtual void exit() = 0;
    int getKind() const { return kind_; }

protected:
    explicit PlayState(int kind) : kind_(kind) {}
    int kind_;
};

namespace board_tick {

// Timed board logic runs in steps of a tenth of a second, accumulated from the frame time.
inline constexpr float kTick = 0.1f;

// Adds dt to the accumulator and reports whether a step is due, taking it out if so. At
// most one step per frame: the surplus of a long frame stays for the frames that follow.
inline bool due(float& accumulator, float dt, float step = kTick) {
    accumulator += dt;
    if (accumulator < step) return false;
    accumulator -= step;
    return true;
}

}  // namespace board_tick
