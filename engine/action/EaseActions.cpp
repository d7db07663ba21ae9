/*
 * Wraps an interval action so that its progress follows a curve. The wrapper keeps the time and
 * passes the reshaped fraction to the inner action's update; the inner action is started and
 * stopped along with it but is not stepped itself.
 */
#include "engine/action/EaseActions.h"

#include <cmath>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;

template <typename T>
T* makeEase(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new T;
    if (!action->init(inner)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}
}  // namespace

bool EaseAction::init(ActionInterval* inner) {
    if (!inner) return false;
    inner_ = inner;
    // The length is copied once, here, so the easing changes the pace but not the duration.
    return initWithDuration(inner->getDuration());
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void EaseAction::update(float t) {
    // The curves only reach their ends up to rounding; make the end state exact.
    inner_->update(t >= 1.f ? 1.f : ease(t));
}

EaseSineIn* EaseSineIn::create(ActionInterval* inner) { return makeEase<EaseSineIn>(inner); }
// Halfway through the time, this curve is at about 0.29, EaseSineOut at about 0.71 and
// EaseSineInOut at 0.5.
float EaseSineIn::ease(float t) const { return 1.f - std::cos(t * kPi * 0.5f); }

EaseSineOut* EaseSineOut::create(ActionInterval* inner) { return makeEase<EaseSineOut>(inner); }
float EaseSineOut::ease(float t) const { return std::sin(t * kPi * 0.5f); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* inner) { return makeEase<EaseSineInOut>(inner); }
float EaseSineInOut::ease(float t) const { return 0.5f * (1.f - std::cos(t * kPi)); }

}  // namespace eng
