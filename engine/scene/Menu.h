#pragma once
// Holds menu items and presses them. While on stage the menu is a targeted, swallowing
// touch delegate: a touch that begins on an enabled, visible item is claimed (nothing
// below sees it), the item shows its pressed picture while the touch stays on it, and it
// is activated when the touch ends on that same item. A touch that begins outside every
// item is left to the delegates after the menu.
#include <initializer_list>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"

namespace eng {

class Menu : public Node, public TouchDelegate {
public:
    static constexpr int kDefaultHandlerPriority = -128;

    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <typename... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    ~Menu() override;
    bool init() override;
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Lower runs earlier. Takes effect at once when the menu is on stage.
    void setHandlerPriority(int priority);
    int getHandlerPriority() const { return priority_; }

    // The enabled, visible item under a world point, top-most first; null when none.
    MenuItem* itemForWorldPoint(Vec2 worldPoint) const;
    // The items of this menu (children that are menu items), in child order.
    std::vector<MenuItem*> getItems() const;

    void onEnter() override;
    void onExit() override;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

private:
    void releasePressed();

    bool enabled_ = true;
    int priority_ = kDefaultHandlerPriority;
    bool registered_ = false;
    RefPtr<MenuItem> pressed_;
    int trackedTouch_ = -1;
};

}  // namespace eng
