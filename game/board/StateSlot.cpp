#include "game/board/StateSlot.h"

StateSlot::~StateSlot() { clear(); }

void StateSlot::install(PlayState* first) {
    if (!first) return;
    first->retain();
    if (current_) parked_.push_back(current_);
    current_ = first;
    ++serial_;
}

void StateSlot::change(PlayState* next) {
    if (next == nullptr || current_ == nullptr) return;
    PlayState* previous = current_;
    previous->exit();
    // The previous state is very likely the one whose execute is running right now.
    parked_.push_back(previous);
    next->retain();
    current_ = next;
    ++serial_;
    next->enter();
}

void StateSlot::clear() {
    if (current_) current_->release();
    current_ = nullptr;
    releaseParked();
}

void StateSlot::releaseParked() {
    // Releasing may not re-enter the board, but take each one off the list first all the same.
    while (!parked_.empty()) {
        PlayState* state = parked_.back();
        parked_.pop_back();
        state->release();
    }
}
