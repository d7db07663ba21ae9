#pragma once
// The scene graph's base element. A node owns (retains) its children, carries its own
// transform, opacity and visibility, and is the target of schedules and actions.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace eng {

class Action;

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // --- tree ---------------------------------------------------------------------------
    // A child may have one parent; adding a node that already has one is refused with a log line.
    virtual void addChild(Node* child, int localZOrder = 0, int tag = -1);
    // The parent's reference goes to the autorelease pool, so a node removed while one of
    // its own callbacks runs survives until the frame ends. cleanup stops its actions and schedules.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getParent() const { return parent_; }
    // In insertion order until the next visit, which sorts by z (stable among equal z).
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Changes the z of a child in place (same as child->setLocalZOrder).
    void reorderChild(Node* child, int localZOrder);
    // Arbitrary per-node value the game may hang on a node (not retained).
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // --- transform ------------------------------------------------------------------------
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    // Relative to the content size: (0,0) bottom-left, (1,1) top-right.
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }
    void setScale(float scale);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // The x scale; meaningful as "the" scale when both axes agree.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise on screen.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // Maps this node's local space into its parent's.
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    // Maps local space into the space of the root of this node's tree (the scene: design units).
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle through nodeToParentTransform: the node's box in its parent.
    Rect boundingBox() const;

    // --- appearance -----------------------------------------------------------------------
    // The node's own opacity; what is drawn is the product of the chain up to the scene.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // True when this node and all its ancestors are visible.
    bool isVisibleInChain() const;

    // --- life on stage --------------------------------------------------------------------
    // Called when the node (or an ancestor) joins the running scene; subclasses call the base.
    virtual void onEnter();
    // Called after onEnter for the whole subtree has run.
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    // Called when leaving the running scene; subclasses call the base.
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and schedules of this node and its subtree.
    virtual void cleanup();

    // --- actions --------------------------------------------------------------------------
    // Returns the action. An action given to a node that is not on stage waits for onEnter.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- schedules ------------------------------------------------------------------------
    // Calls update(dt) every frame, lower priority first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Whether update() would change nothing if it ran now, so a frame loop may sleep: false
    // unless a node knows better (an armature that is not playing).
    virtual bool isUpdateIdle() const { return false; }
    // interval 0 means every frame. One key per schedule on this node; reusing a key replaces it.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    // Fires repeat + 1 times (kRepeatForever for no end), the first time after delay
    // (or after one interval when delay is 0).
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing --------------------------------------------------------------------------
    // Draws this node's own content; world maps local space to design units.
    virtual void draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity) {}
    // Children with negative z, then this node, then the rest; nothing when invisible.
    virtual void visit(RenderQueue& queue, const AffineTransform& parentWorld, uint8_t parentOpacity);
    void sortAllChildren();

    static constexpr unsigned kRepeatForever = 0xffffffffu;

protected:
    void markTransformDirty() { transformDirty_ = true; }

private:
    friend class ActionManager;
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool childrenDirty_ = false;
    std::string name_;
    int tag_ = -1;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    void* userData_ = nullptr;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    uint8_t opacity_ = 255;
    Color3B color_;
    bool visible_ = true;
    bool running_ = false;
    bool usesScheduler_ = false;  // set once schedules or actions were ever registered
};

}  // namespace eng
