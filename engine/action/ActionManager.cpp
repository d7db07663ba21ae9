/*
 * Keeps a list of running actions per node and advances them by the frame time. A map from node to
 * its element gives quick lookup, while the element list fixes the order of stepping. Steps can
 * re-enter the manager, so a removal during update() only empties a slot or unbinds an element.
 * compact() drops those leftovers once the pass ends, or right away when no pass is running.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        elements_.push_back(std::make_unique<Element>());
        element = elements_.back().get();
        element->target = target;
        // The flag counts only for a node with no element yet; otherwise the node's present pause
        // state stays.
        element->paused = paused;
        byTarget_[target] = element;
    }
    // Running an action that already runs somewhere restarts it here.
    if (action->getTarget()) removeAction(action);
    element->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* element = find(action->getTarget());
    if (!element) return;
    for (auto& slot : element->actions) {
        if (slot.get() == action) {
            // The slot may own the last reference, so this one keeps the action alive through
            // stop().
            RefPtr<Action> hold = slot;
            slot.reset();
            hold->stop();
            break;
        }
    }
    // During update() the empty slot stays, because erasing it would shift the indices the loop is
    // using.
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    // Only the first match is removed; further actions with the same tag keep running.
    for (auto& slot : element->actions) {
        if (slot && slot->getTag() == tag) {
            RefPtr<Action> hold = slot;
            slot.reset();
            hold->stop();
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    byTarget_.erase(target);
    element->target = nullptr;
    // Stop on a moved-out list: stop() of one action may touch the node's other actions.
    std::vector<RefPtr<Action>> removed;
    removed.swap(element->actions);
    element->actions.resize(0);
    for (auto& action : removed) {
        // An earlier stop() may have restarted this action on another node, and then it must be
        // left alone.
        if (action && action->getTarget() == target) action->stop();
    }
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Element* element = find(target);
    if (!element) return nullptr;
    for (const auto& slot : element->actions) {
        // An instant action marks itself done before it executes, so a lookup from inside its own
        // execute() does not return it.
        if (slot && slot->getTag() == tag && !slot->isDone()) return slot.get();
    }
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    if (!element) return 0;
    return std::size_t(std::count_if(element->actions.begin(), element->actions.end(),
                                     [](const RefPtr<Action>& a) { return a && !a->isDone(); }));
}

void ActionManager::pauseTarget(Node* target) {
    // Nothing is remembered for a node without an element.
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

bool ActionManager::hasRunningActions() const {
    for (const auto& element : elements_) {
        if (!element->target || element->paused) continue;
        for (const auto& action : element->actions)
            if (action && !action->isDone()) return true;
    }
    return false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Both counts are taken up front, so actions added during the pass get their first step in the
    // next update(). If action 0 of three removes action 1, slot 1 is skipped and action 2 still
    // steps at index 2.
    const std::size_t elementCount = elements_.size();
    for (std::size_t i = 0; i < elementCount; ++i) {
        Element* element = elements_[i].get();
        if (!element->target || element->paused) continue;
        // The node lives at least until the frame's drain even if it is removed meanwhile:
        // removal hands the parent's reference to the pool.
        const std::size_t actionCount = element->actions.size();
        for (std::size_t j = 0; j < actionCount && element->target && !element->paused; ++j) {
            if (j >= element->actions.size()) break;
            RefPtr<Action> action = element->actions[j];
            if (!action) continue;
            action->step(dt);
            // The step may have removed this action or restarted it in another slot, so the slot
            // is cleared only if it still holds it.
            if (action->isDone() && j < element->actions.size() && element->actions[j] == action) {
                element->actions[j].reset();
                action->stop();
            }
            runDeferredCleanups();
        }
    }
    updating_ = false;
    compact();
}

void ActionManager::cleanupAfterStep(Node* node) {
    if (!node) return;
    if (!updating_) {
        node->cleanup();
        return;
    }
    // The reference held here keeps the node alive until its cleanup has run.
    deferredCleanups_.emplace_back(node);
}

void ActionManager::runDeferredCleanups() {
    while (!deferredCleanups_.empty()) {
        std::vector<RefPtr<Node>> nodes;
        // Swapping lets a cleanup queue more nodes without disturbing this loop; the outer loop
        // then picks them up.
        nodes.swap(deferredCleanups_);
        for (auto& node : nodes) node->cleanup();
    }
}

void ActionManager::compact() {
    for (auto& element : elements_) {
        auto& list = element->actions;
        list.erase(std::remove_if(list.begin(), list.end(), [](const RefPtr<Action>& a) { return !a; }), list.end());
    }
    auto dead = [this](const std::unique_ptr<Element>& e) {
        if (e->target && !e->actions.empty()) return false;
        // The map entry must go with the element, or find() would return a dangling pointer.
        if (e->target) byTarget_.erase(e->target);
        return true;
    };
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(), dead), elements_.end());
}

void ActionManager::clear() {
    // Queued cleanups are dropped without running, and actions are released without stop().
    deferredCleanups_.clear();
    for (auto& element : elements_) element->actions.clear();
    elements_.clear();
    byTarget_.clear();
}

}  // namespace eng
