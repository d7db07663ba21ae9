#pragma once
// Actions change a node over time. An action runs on one node at a time: running it again
// (on the same or another node) restarts it there. Durations are in seconds.
#include "engine/core/Ref.h"

namespace eng {

class Node;

// Seconds of rounding error up to which accumulated frame time counts as "reached".
constexpr float kTimeSlack = 1e-5f;

class Action : public Ref {
public:
    // Binds to the node and takes the starting values from it.
    virtual void startWithTarget(Node* target);
    // Unbinds; the action does nothing more until started again.
    virtual void stop();
    // Advances by dt seconds of the action's own time.
    virtual void step(float dt) = 0;
    // Sets the state at fraction t of the action (0 start, 1 end).
    virtual void update(float t) {}
    virtual bool isDone() const = 0;
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;  // not retained: the node's actions die with it
    int tag_ = -1;
};

// An action of known length; composites (sequence, spawn, ease) drive these through update(t).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0.f;
};

// Runs over duration seconds; step turns elapsed time into a fraction for update.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ >= duration_; }
    float getElapsed() const { return elapsed_; }

protected:
    float elapsed_ = 0.f;
};

// Happens at once: the first step completes it. update(t) acts once per start, however often
// a composite calls it.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override { return done_; }

protected:
    virtual void execute() = 0;

private:
    bool done_ = false;
};

}  // namespace eng
