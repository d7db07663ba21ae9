/*
 * Connects a scene node to the touch dispatcher and the back-key list. Touch settings are stored
 * at any time but reach the dispatcher only while the layer is running; entering the stage
 * registers it and leaving removes it. Incoming touches pass a visibility check before they go on
 * to the overridable hooks. The dispatcher holds raw pointers, so registrations must end before
 * the layer does.
 */
#include "engine/scene/Layer.h"

#include "engine/app/Director.h"

namespace eng {

namespace {
TouchDispatcher& dispatcher() { return *Director::instance().getTouchDispatcher(); }
}  // namespace

Layer* Layer::create() { return createAutoreleased<Layer>(); }

Layer::~Layer() {
    // The dispatcher keeps raw pointers; never leave one behind.
    // Screens may register themselves by hand, so remove unconditionally.
    dispatcher().removeDelegate(this);
    dispatcher().removeKeypadDelegate(this);
}

bool Layer::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    if (touchMode_ == TouchMode::OneByOne) {
        dispatcher().addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    } else {
        dispatcher().addStandardDelegate(this, touchPriority_);
    }
    registered_ = true;
}

void Layer::unregisterFromTouchDispatcher() {
    dispatcher().removeDelegate(this);
    registered_ = false;
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    // Off stage only the flag changes; onEnter registers the layer later.
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregisterFromTouchDispatcher();
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (mode == touchMode_) return;
    touchMode_ = mode;
    if (touchEnabled_ && isRunning()) {
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    // Priority can be changed in place, whereas mode and swallowing are fixed when the delegate is
    // added and need a new registration.
    if (touchEnabled_ && isRunning()) dispatcher().setPriority(priority, this);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows == swallowsTouches_) return;
    swallowsTouches_ = swallows;
    if (touchEnabled_ && isRunning() && touchMode_ == TouchMode::OneByOne) {
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled_) return;
    keypadEnabled_ = enabled;
    // Unlike touch, this does not wait for the layer to be on stage; isKeypadReceiverRunning tells
    // the dispatcher whether it is.
    if (enabled) {
        dispatcher().addKeypadDelegate(this);
    } else {
        dispatcher().removeKeypadDelegate(this);
    }
}

void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    // registered_ covers a layer that called registerWithTouchDispatcher itself without enabling
    // touch; touchEnabled_ covers an override that never sets registered_.
    if (touchEnabled_ || registered_) unregisterFromTouchDispatcher();
    Node::onExit();
}

// Asked anew for every event, so a standard layer hidden in the middle of a touch gets none of its
// later events until it is visible again.
bool Layer::acceptsStandardTouch() const {
    // Targeted handlers (popups' catch-alls) decide for themselves; the standard ones only
    // make sense for what the player can see.
    if (dispatcher().isTargeted(this)) return true;
    return isRunning() && isVisibleInChain();
}

bool Layer::touchBegan(Touch* touch) {
    if (!acceptsStandardTouch()) return false;
    return onTouchBegan(touch);
}

void Layer::touchMoved(Touch* touch) {
    if (acceptsStandardTouch()) onTouchMoved(touch);
}

void Layer::touchEnded(Touch* touch) {
    if (acceptsStandardTouch()) onTouchEnded(touch);
}

void Layer::touchCancelled(Touch* touch) {
    if (acceptsStandardTouch()) onTouchCancelled(touch);
}

}  // namespace eng
