#include "engine/action/Action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(duration, 0.f);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // Frame times like 1/60 s do not add up exactly in floats; without this slack a
    // one-second action would often take an extra frame to finish.
    if (elapsed_ < duration_ && duration_ - elapsed_ < kTimeSlack) elapsed_ = duration_;
    float t = duration_ > 0.f ? std::min(1.f, elapsed_ / duration_) : 1.f;
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) { update(1.f); }

void ActionInstant::update(float) {
    if (done_) return;
    done_ = true;
    execute();
}

}  // namespace eng
