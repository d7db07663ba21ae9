#pragma once
// What every board's states share: their kind, and the three steps a board runs them
// through. Each mode has its own state classes and its own enum of kinds on top of this
// (TesselState::Kind, RefillKind); a board owns its current state through a StateSlot.
#include <type_traits>

#include "engine/core/Ref.h"

class PlayState : public eng::Ref {
public:
    ~PlayState() override = default;
    virtual void enter() = 0;
    virtual void execute(float dt) = 0;
    virtual void exit() = 0;
    // The kind as the dump shows it ("stateKind"): the number of the mode's enum.
    int kindNumber() const { return kind_; }

protected:
    template <typename Kind>
    explicit PlayState(Kind kind) : kind_(static_cast<int>(kind)) {
        static_assert(std::is_enum_v<Kind>, "a state's kind is one of its mode's kinds");
    }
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
