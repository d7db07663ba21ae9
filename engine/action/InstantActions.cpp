#include "engine/action/InstantActions.h"

#include "engine/app/Director.h"
#include "engine/scene/Node.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> callback) { return createAutoreleased<CallFunc>(std::move(callback)); }

bool CallFunc::init(std::function<void()> callback) {
    callback_ = std::move(callback);
    return true;
}

void CallFunc::execute() {
    if (callback_) callback_();
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createAutoreleased<RemoveSelf>(cleanup); }

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

void RemoveSelf::execute() {
    if (!target_) return;
    Node* node = target_;
    node->removeFromParentAndCleanup(false);
    // Cleaning up at once would stop the sequence this action sits in before the steps that
    // follow it at the same moment (typically a callback) had their turn.
    if (cleanup_) Director::instance().getActionManager()->cleanupAfterStep(node);
}

}  // namespace eng
