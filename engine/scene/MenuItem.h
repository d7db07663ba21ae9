#pragma once
// A pressable thing inside a Menu. The menu decides when it is pressed; the item knows how
// it looks while pressed and what it does when activated.
#include <functional>

#include "engine/scene/Node.h"

namespace eng {

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create(MenuCallback callback);
    bool init() override;
    virtual bool init(MenuCallback callback);

    // Runs the callback (when enabled). The item stays alive while its callback runs, even
    // if the callback removes the whole menu.
    virtual void activate();
    // The menu calls these while a touch is held on the item / when it moves off or ends.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }

    // The item's content rectangle in its own space.
    Rect rect() const;
    // Hit test through the whole world transform, so scaled and rotated items work.
    bool containsWorldPoint(Vec2 worldPoint) const;
    // Centre of the content rectangle in world (design) coordinates.
    Vec2 getWorldCenter() const;

protected:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace eng
