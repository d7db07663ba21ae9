#pragma once
// Reshape the time of an inner action along a quarter or half sine wave.
#include "engine/action/Action.h"

namespace eng {

class EaseAction : public ActionInterval {
public:
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    virtual float ease(float t) const = 0;

private:
    RefPtr<ActionInterval> inner_;
};

// 1 - cos(t·π/2): slow start.
class EaseSineIn : public EaseAction {
public:
    static EaseSineIn* create(ActionInterval* inner);
    float ease(float t) const override;
};

// sin(t·π/2): slow end.
class EaseSineOut : public EaseAction {
public:
    static EaseSineOut* create(ActionInterval* inner);
    float ease(float t) const override;
};

// (1 - cos(t·π)) / 2: slow at both ends.
class EaseSineInOut : public EaseAction {
public:
    static EaseSineInOut* create(ActionInterval* inner);
    float ease(float t) const override;
};

}  // namespace eng
