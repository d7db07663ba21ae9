/*
 * Changes position, scale, visibility or opacity of a node over time. Starting an action samples
 * the node's current state, and update computes the new state from that sample and the fraction t,
 * not from the previous frame, so frame rate adds no drift. Other changes made to the same
 * property meanwhile are overwritten at the next update. The variants with a fixed destination
 * work out their delta at each start.
 */
#include "engine/action/IntervalActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

// --- move --------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, Vec2 delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, Vec2 delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // From (100, 50) with a delta of (40, 0), t = 0.25 gives (110, 50). Starting again samples the
    // position reached, so repeated runs add up.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float duration, Vec2 position) { return createAutoreleased<MoveTo>(duration, position); }

bool MoveTo::init(float duration, Vec2 position) {
    end_ = position;
    // The delta is a placeholder: it depends on where the node stands at the start.
    return MoveBy::init(duration, Vec2());
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Must follow the base call, which samples start_. A node already at the destination gets a
    // zero delta and stays put.
    delta_ = end_ - start_;
}

// --- jump --------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, Vec2 delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // Zero or negative counts become one hop.
    jumps_ = jumps < 1 ? 1 : jumps;
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Each hop is the parabola 4h·f·(1−f) over its own fraction f, peaking at h halfway.
    float hops = t * float(jumps_);
    // With 2 jumps and a height of 80, t = 0.125 gives hops = 0.25 and a lift of 4 * 80 * 0.25 *
    // 0.75 = 60; t = 0.25 gives the peak of 80.
    float f = hops - std::floor(hops);
    if (t >= 1.f) f = 0.f;
    float lift = 4.f * height_ * f * (1.f - f);
    target_->setPosition(Vec2(start_.x + delta_.x * t, start_.y + delta_.y * t + lift));
}

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, Vec2 position, float height, int jumps) {
    end_ = position;
    return JumpBy::init(duration, Vec2(), height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Only the straight path changes here; JumpBy::update adds the hops on top of it.
    delta_ = end_ - start_;
}

// --- scale -------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return createAutoreleased<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    // The arguments are kept apart from the end values because ScaleBy reads them as factors and
    // needs them unchanged at every start.
    argX_ = scaleX;
    argY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    endX_ = argX_;
    endY_ = argY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy;
    action->init(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Replaces the end values that the base call set from the raw factors. A scale of 2 with a
    // factor of 1.5 ends at 3, and a second run ends at 4.5. A scale of 0 stays 0.
    endX_ = startX_ * argX_;
    endY_ = startY_ * argY_;
}

// --- blink -------------------------------------------------------------------------------

Blink* Blink::create(float duration, int times) { return createAutoreleased<Blink>(duration, times); }

bool Blink::init(float duration, int times) {
    times_ = times < 1 ? 1 : times;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_) return;
    // The end state is the visibility found at the start, so a node that was hidden ends hidden
    // although it was shown in between.
    if (t >= 1.f) {
        target_->setVisible(originalVisible_);
        return;
    }
    float slices = t * float(times_);
    float within = slices - std::floor(slices);
    // Each blink is hidden in its first half and shown in its second. With 3 blinks, t = 0.4 gives
    // slices = 1.2, so hidden; t = 0.25 gives 0.75, so shown.
    target_->setVisible(within >= 0.5f);
}

void Blink::stop() {
    // A stop during a hidden half would otherwise leave the node invisible. This must precede the
    // base call, which clears target_.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

// --- fade --------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float value = float(from_) + (float(to_) - float(from_)) * t;
    // For t from 0 to 1 the value lies between the two opacities, so it fits the byte. Rounding to
    // nearest makes 255 to 0 at t = 0.5 come out as 128, not 127.
    target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

// The fade begins at the node's current opacity, so a node already at 255 shows no change; set it
// to 0 first for a full fade.
FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn;
    action->init(duration, 255);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut;
    action->init(duration, 0);
    action->autorelease();
    return action;
}

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }

}  // namespace eng
