#include "engine/scene/MenuItem.h"

namespace eng {

MenuItem* MenuItem::create(MenuCallback callback) { return createAutoreleased<MenuItem>(std::move(callback)); }

bool MenuItem::init() { return init(nullptr); }

bool MenuItem::init(MenuCallback callback) {
    if (!Node::init()) return false;
    callback_ = std::move(callback);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keepAlive(this);
    // Copied: the callback may replace itself (or destroy the menu that owns this item).
    MenuCallback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_ && selected_) unselected();
}

Rect MenuItem::rect() const {
    Size size = getContentSize();
    return {0.f, 0.f, size.width, size.height};
}

bool MenuItem::containsWorldPoint(Vec2 worldPoint) const {
    // A flattened item (scale 0 somewhere up the chain) covers nothing; inverting its
    // transform would pretend it covers everything.
    AffineTransform world = nodeToWorldTransform();
    if (world.a * world.d - world.b * world.c == 0.f) return false;
    return rect().containsPoint(world.inverted().apply(worldPoint));
}

Vec2 MenuItem::getWorldCenter() const {
    Size size = getContentSize();
    return convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

}  // namespace eng
