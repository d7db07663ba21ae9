#pragma once
// Steps every running action once per frame, after the schedules. Actions are retained here
// while they run; their nodes are not (a node's destructor removes its actions).
// Adding or removing actions from inside an action (a CallFunc, a RemoveSelf) is safe:
// actions added during the pass start stepping next frame, removed ones are not stepped again.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace eng {

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    // True when some action of a target that is not paused still has steps to run.
    bool hasRunningActions() const;
    void update(float dt);
    // Cleans the node up once the action being stepped returns (at once when none is), so
    // that a sequence "remove yourself, then call back" still reaches its callback.
    void cleanupAfterStep(Node* node);
    // Drops every action without stopping it (teardown).
    void clear();

private:
    struct Element {
        Node* target = nullptr;  // null once the target was removed
        std::vector<RefPtr<Action>> actions;  // null slots were removed while stepping
        bool paused = false;
    };
    Element* find(const Node* target) const;
    void compact();
    void runDeferredCleanups();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    std::vector<RefPtr<Node>> deferredCleanups_;
    bool updating_ = false;
};

}  // namespace eng
