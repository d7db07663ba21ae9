/*
 * Combines child actions by driving them from one parent. Sequence and Spawn get a fraction of
 * their total time, turn it back into seconds and pass each child a fraction of its own length
 * through update. RepeatForever steps its inner action with real time instead and restarts it at
 * the end of each round. A child may stop its parent from inside an update, so the parents check
 * target_ again after running one.
 */
#include "engine/action/CompositeActions.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

namespace {
float fractionOf(float time, float duration) {
    // A child without length is complete as soon as it is reached, which also avoids dividing by
    // zero.
    if (duration <= 0.f) return 1.f;
    return std::clamp(time / duration, 0.f, 1.f);
}
}  // namespace

// --- sequence ----------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0.f;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        actions_.emplace_back(action);
        // Each start is the sum of the lengths before it: children of 1, 0 and 2 seconds start at
        // 0, 1 and 1, and the total is 3.
        starts_.push_back(total);
        total += action->getDuration();
    }
    if (actions_.empty()) {
        logLine("Sequence: no actions given");
        return false;
    }
    return initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// One call can finish several children. With lengths 1 and 2, t = 0.5 is 1.5 s: the first child
// gets its final update(1), then the second starts and gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
    const float now = t * duration_;
    while (current_ < actions_.size()) {
        // Hold the child: it may stop this sequence (RemoveSelf, a CallFunc stopping actions).
        RefPtr<FiniteTimeAction> action = actions_[current_];
        Node* target = target_;
        if (!target) return;
        // Children start only when their turn comes, so each takes its starting values from the
        // state the previous one left.
        if (!currentStarted_) {
            action->startWithTarget(target);
            currentStarted_ = true;
        }
        const float start = starts_[current_];
        const float length = action->getDuration();
        // The test on t finishes every child at the end, even if rounding puts now slightly short
        // of the last boundary.
        const bool finished = t >= 1.f || now >= start + length;
        if (!finished) {
            action->update(fractionOf(now - start, length));
            return;
        }
        action->update(1.f);
        if (!target_) return;  // stopped from inside the child
        action->stop();
        ++current_;
        currentStarted_ = false;
    }
}

void Sequence::stop() {
    // Only the current child can be running: earlier ones were stopped as they finished, and later
    // ones have not started.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// --- spawn -------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.f;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        actions_.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    if (actions_.empty()) {
        logLine("Spawn: no actions given");
        return false;
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& action : actions_) action->startWithTarget(target);
}

void Spawn::update(float t) {
    const float now = t * duration_;
    std::vector<RefPtr<FiniteTimeAction>> held = actions_;
    for (auto& action : held) {
        if (!target_) return;
        // A shorter child stays at 1 after its end: with lengths 1 and 2, t = 0.75 is 1.5 s and
        // gives 1 and 0.75. Instant children have no length, so they fire on the first update.
        action->update(t >= 1.f ? 1.f : fractionOf(now, action->getDuration()));
    }
}

void Spawn::stop() {
    for (auto& action : actions_) action->stop();
    ActionInterval::stop();
}

// --- repeat forever ------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) { return createAutoreleased<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    RefPtr<ActionInterval> inner = inner_;
    inner->step(dt);
    if (!target_ || !inner->isDone()) return;
    // Carry the time past the end into the next round so the period stays exact; a
    // zero-length inner action restarts once per frame.
    float excess = inner->getElapsed() - inner->getDuration();
    // The excess is read before this restart because startWithTarget resets the elapsed time to
    // zero.
    inner->stop();
    inner->startWithTarget(target_);
    if (inner->getDuration() <= 0.f) return;
    // Long frames can span several rounds.
    while (excess > 0.f && target_) {
        // With a 1 s inner action and a first step of 2.5 s, the excess is 1.5, then 0.5, and the
        // third round stops halfway.
        inner->step(excess);
        if (!target_ || !inner->isDone()) return;
        excess = inner->getElapsed() - inner->getDuration();
        inner->stop();
        inner->startWithTarget(target_);
    }
}

}  // namespace eng
