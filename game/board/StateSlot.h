#pragma once
// A board's one current state. Most changes are asked for by the state being replaced, from
// inside its own execute, so the replaced state is parked and released only when the
// outermost board call has returned (a Call marks each entry into the board).
#include <vector>

#include "game/board/PlayState.h"

class StateSlot {
public:
    // Room for the few states one call may replace, so an idle board never allocates.
    StateSlot() { parked_.reserve(4); }
    StateSlot(const StateSlot&) = delete;
    StateSlot& operator=(const StateSlot&) = delete;
    ~StateSlot();

    PlayState* current() const { return current_; }
    // Grows by one with every state installed, so observers can tell a re-entered state.
    unsigned serial() const { return serial_; }

    // The first state, installed without an enter: there is nothing to leave yet.
    void install(PlayState* first);
    // Exits the current state and enters next. Nothing happens when either is missing.
    void change(PlayState* next);
    // Releases the current state and everything parked (the board is going away).
    void clear();

    // One entry into the board; parked states go when the outermost one ends.
    class Call {
    public:
        explicit Call(StateSlot& slot) : slot_(slot) { ++slot_.depth_; }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        ~Call() {
            if (--slot_.depth_ == 0) slot_.releaseParked();
        }

    private:
        StateSlot& slot_;
    };

private:
    void releaseParked();

    PlayState* current_ = nullptr;  // retained
    std::vector<PlayState*> parked_;  // retained until the current call unwinds
    int depth_ = 0;
    unsigned serial_ = 0;
};
