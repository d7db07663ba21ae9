#pragma once
// A full-design-area node that can take touches and the back key.
//
// Touch: setTouchEnabled(true) registers the layer with the dispatcher while it is on stage.
// By default it registers as a standard delegate (sees every touch nobody swallowed); a layer
// that needs a place in the targeted chain calls setTouchMode(TouchMode::OneByOne) with
// setTouchPriority / setSwallowsTouches, or overrides registerWithTouchDispatcher. Standard
// delegates are skipped while the layer or an ancestor is hidden.
//
// Back key: setKeypadEnabled(true) adds the layer to the dispatcher's key list; the layer
// enabled last that is on stage receives onBackKey.
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace eng {

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    ~Layer() override;
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Registers this layer according to mode/priority/swallowing; called on enter when enabled.
    virtual void registerWithTouchDispatcher();
    void unregisterFromTouchDispatcher();

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // Override these; the return value of onTouchBegan claims the touch in targeted mode.
    virtual bool onTouchBegan(Touch* touch) { return false; }
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}
    void onBackKey() override {}

    void onEnter() override;
    void onExit() override;

    // TouchDelegate: forwards to the onTouch* hooks.
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    // KeypadDelegate
    bool isKeypadReceiverRunning() const override { return isRunning(); }

private:
    bool acceptsStandardTouch() const;
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool registered_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
};

}  // namespace eng
