#pragma once
// Actions that happen at once: calling back and removing the node.
#include <functional>

#include "engine/action/Action.h"

namespace eng {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> callback);
    bool init(std::function<void()> callback);

protected:
    void execute() override;

private:
    std::function<void()> callback_;
};

// Removes the node from its parent. With cleanup (the default) the node's actions and
// schedules stop right after the current step, so what follows at the same moment in a
// sequence (a callback) still runs, and nothing later does.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);

protected:
    void execute() override;

private:
    bool cleanup_ = true;
};

}  // namespace eng
