/*
 * Keeps a retained tree of nodes, passes stage events down it, and turns positions, scales and
 * opacity into draw calls. Attaching a child to a running parent enters it at once; detaching runs
 * the exit events, optional cleanup, then hands the parent's reference to the autorelease pool.
 * Setters only mark transforms or child order dirty, and the work is done later by
 * nodeToParentTransform and by visit. Timers and actions live in the Director's Scheduler and
 * ActionManager, keyed by the node, and follow its entering and leaving the stage.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/app/Director.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
// Shared by every parent, so arrival numbers are unique and can break ties between children of
// equal z.
uint64_t g_nextArrival = 0;

Scheduler& scheduler() { return *Director::instance().getScheduler(); }
ActionManager& actionManager() { return *Director::instance().getActionManager(); }
}  // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node() {
    // The flag is set by the first schedule or action and stays set, so a node that had neither
    // leaves the Director alone. Here the registrations must go, because they refer to this node
    // by raw pointer.
    if (usesScheduler_) {
        scheduler().unscheduleAllForTarget(this);
        actionManager().removeAllActionsFromTarget(this);
    }
    for (Node* child : children_) {
        // A child may outlive this node if someone else retains it, so its back pointer is cleared
        // before the reference is dropped.
        child->parent_ = nullptr;
        child->release();
    }
}

bool Node::init() { return true; }

// --- tree --------------------------------------------------------------------------------

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        logLine("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        logLine("Node::addChild: child already has a parent; ignored");
        return;
    }
    // Reached only by a node without a parent, since the check above has already turned away the
    // others.
    if (child == this) {
        logLine("Node::addChild: a node cannot be its own child; ignored");
        return;
    }
    child->retain();
    child->parent_ = this;
    // Overwrites a z set before the call: setLocalZOrder(5) followed by addChild(child) leaves the
    // child at z 0. A tag set earlier does survive, because -1 means "leave it".
    child->localZOrder_ = localZOrder;
    if (tag != -1) child->tag_ = tag;
    child->orderOfArrival_ = ++g_nextArrival;
    children_.push_back(child);
    childrenDirty_ = true;
    // The child is fully linked by now, so its onEnter can use its parent. If this node is off
    // stage, the child waits for this node's own onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    // The exit events and cleanup run while parent_ is still set, so overrides can still reach
    // their ancestors.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Searched after the callbacks, since they may change children_ and invalidate an iterator
    // taken earlier.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    // The parent's reference moves to the pool: whoever is still running code of this
    // child during the frame keeps a live object.
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Detaching erases from children_, so the loop walks a copy. A child that an earlier callback
    // already removed has another parent_ or none and is skipped.
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) {
        if (child->parent_ == this) detachChild(child, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children and returns the first match in current order, which the next sort
    // may change. Untagged children carry -1, so searching for -1 finds one of them.
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // The parent sorts on its next visit, so several z changes in a frame cost one sort. The
    // arrival number is kept: a child moved to another z and back returns to its old place among
    // its equals.
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child && child->parent_ == this) child->setLocalZOrder(localZOrder);
}

void Node::sortAllChildren() {
    if (!childrenDirty_) return;
    // std::sort is not stable; the unique arrival number is what keeps children of equal z in the
    // order they were added.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// --- transform ---------------------------------------------------------------------------

void Node::setPosition(Vec2 position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    // The anchor is a fraction of the size, so a new size shifts the transform's translation too.
    transformDirty_ = true;
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    transformDirty_ = true;
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    transformDirty_ = true;
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

const AffineTransform& Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // translate(position) · rotate(clockwise) · scale · translate(-anchor in points)
    float c = 1.f, s = 0.f;
    if (rotation_ != 0.f) {
        float radians = rotation_ * 3.14159265358979f / 180.f;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    AffineTransform t;
    t.a = c * scaleX_;
    // Negative because y points up and positive degrees turn clockwise: at 90 degrees the local
    // point (1, 0) maps to (0, -1), before position and anchor are applied.
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    Vec2 anchor = getAnchorPointInPoints();
    // Chosen so that the anchor lands exactly on position_. With size 100 x 40, anchor (0.5, 0.5),
    // scale 2 and position (200, 100), the anchor is (50, 20) in points and the translation is
    // (100, 60), so the box spans 100 to 300 and 60 to 140.
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform is applied first and the root's
    // last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

// Needs an invertible chain; a scale of 0 on this node or an ancestor has no inverse.
// MenuItem::containsWorldPoint tests for that before inverting.
Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

// --- appearance --------------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    // Integer division truncates at each level: opacity 128 under a parent of 128 gives 16384 /
    // 255 = 64.
    for (const Node* p = parent_; p; p = p->parent_) value = value * p->opacity_ / 255;
    return static_cast<uint8_t>(value);
}

bool Node::isVisibleInChain() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

// --- life on stage -----------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added from one of their callbacks is entered by
    // addChild. The running_ test below keeps a child from entering twice.
    running_ = true;
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
    if (usesScheduler_) resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // The reverse of onEnter: this node's timers and actions pause first, then the children leave,
    // and running_ drops last. Paused registrations remain, so a node removed without cleanup
    // picks them up again at its next onEnter.
    if (usesScheduler_) pauseSchedulerAndActions();
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    running_ = false;
}

void Node::cleanup() {
    if (usesScheduler_) {
        stopAllActions();
        unscheduleAllSelectors();
    }
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) {
        if (child->parent_ == this) child->cleanup();
    }
}

// --- actions -----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    usesScheduler_ = true;
    // Added paused when off stage; the flag set above is what makes onEnter resume it.
    actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (usesScheduler_) actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // The target test keeps a node from stopping an action that runs on another node.
    if (usesScheduler_ && action && action->getTarget() == this) actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (usesScheduler_) actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return usesScheduler_ ? actionManager().getActionByTag(tag, const_cast<Node*>(this)) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    return usesScheduler_ ? actionManager().numberOfRunningActionsInTarget(this) : 0;
}

// --- schedules ---------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    usesScheduler_ = true;
    // The lambdas hold a bare this, which is why the destructor has to unschedule the target. Both
    // calls are virtual, so subclass overrides of update and isUpdateIdle are used.
    scheduler().scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !running_, [this] { return isUpdateIdle(); });
}

void Node::unscheduleUpdate() {
    if (usesScheduler_) scheduler().unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    usesScheduler_ = true;
    scheduler().schedule(this, key, std::move(callback), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // A repeat count of 0 means one call, as the count covers the calls after the first.
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (usesScheduler_) scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return usesScheduler_ && scheduler().isScheduled(this, key);
}

void Node::unscheduleAllSelectors() {
    if (usesScheduler_) scheduler().unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    if (!usesScheduler_) return;
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    if (!usesScheduler_) return;
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
}

// --- drawing -----------------------------------------------------------------------------

void Node::visit(RenderQueue& queue, const AffineTransform& parentWorld, uint8_t parentOpacity) {
    // Skips the whole subtree, and leaves a pending sort for the next visible visit.
    if (!visible_) return;
    // Must come before the loops: the first one stops at the first z that is not negative and the
    // second carries on from there. With z values -1, 0 and 2, the -1 child is drawn, then this
    // node, then 0 and 2.
    sortAllChildren();
    AffineTransform world = parentWorld.concat(nodeToParentTransform());
    auto opacity = static_cast<uint8_t>(unsigned(parentOpacity) * opacity_ / 255);
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(queue, world, opacity);
    draw(queue, world, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(queue, world, opacity);
}

}  // namespace eng
