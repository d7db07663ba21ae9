/*
 * Claims touches that begin on one of the menu's items and turns them into selected, unselected
 * and activate calls on that item. onEnter registers the menu with the touch dispatcher and onExit
 * takes it off again. touchBegan stores the item and the touch id in pressed_ and trackedTouch_,
 * the later handlers act only on a touch matching that pair, and releasePressed clears both
 * together.
 */
#include "engine/scene/Menu.h"

#include <algorithm>

#include "engine/app/Director.h"

namespace eng {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

Menu::~Menu() {
    // registered_ is still true here if onExit has not run since the last onEnter; the dispatcher
    // was given a pointer to this menu, so it must drop it now.
    if (registered_) Director::instance().getTouchDispatcher()->removeDelegate(this);
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Node::init()) return false;
    for (MenuItem* item : items)
        if (item) addChild(item);
    return true;
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling in mid-press empties pressed_, so the same touch's later move and end do nothing.
    if (!enabled_) releasePressed();
}

void Menu::setHandlerPriority(int priority) {
    priority_ = priority;
    // Off stage the stored value is enough, since onEnter registers with priority_.
    if (registered_) Director::instance().getTouchDispatcher()->setPriority(priority_, this);
}

std::vector<MenuItem*> Menu::getItems() const {
    std::vector<MenuItem*> items;
    for (Node* child : getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(child)) items.push_back(item);
    return items;
}

MenuItem* Menu::itemForWorldPoint(Vec2 worldPoint) const {
    // Top-most first: the one drawn last (highest z, then latest added) wins an overlap.
    std::vector<Node*> children = getChildren();
    // Sorts a copy, leaving the tree alone. Stability keeps child order among equal z, so for
    // items A (z 0), B (z 1), C (z 0) the reverse walk tests B, C, A.
    std::stable_sort(children.begin(), children.end(),
                     [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Node::onEnter();
    Director::instance().getTouchDispatcher()->addTargetedDelegate(this, priority_, true);
    registered_ = true;
}

void Menu::onExit() {
    // Otherwise the item would come back on stage still looking pressed.
    releasePressed();
    if (registered_) Director::instance().getTouchDispatcher()->removeDelegate(this);
    registered_ = false;
    Node::onExit();
}

void Menu::releasePressed() {
    if (pressed_) pressed_->unselected();
    pressed_.reset();
    trackedTouch_ = -1;
}

bool Menu::touchBegan(Touch* touch) {
    // One press at a time: while pressed_ is set, a second finger is refused.
    if (!enabled_ || !isRunning() || !isVisibleInChain() || pressed_) return false;
    MenuItem* item = itemForWorldPoint(touch->getLocation());
    if (!item) return false;
    pressed_ = item;
    trackedTouch_ = touch->getId();
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!pressed_ || touch->getId() != trackedTouch_) return;
    // The test covers the whole menu, so sliding under an overlapping item drawn above counts as
    // leaving. The isSelected checks limit the calls to real changes.
    bool inside = itemForWorldPoint(touch->getLocation()) == pressed_.get();
    if (inside && !pressed_->isSelected()) pressed_->selected();
    else if (!inside && pressed_->isSelected()) pressed_->unselected();
}

void Menu::touchEnded(Touch* touch) {
    if (!pressed_ || touch->getId() != trackedTouch_) return;
    // Both stay alive through the callback, which may well remove this menu.
    RefPtr<Menu> keepMenu(this);
    RefPtr<MenuItem> item = pressed_;
    bool inside = enabled_ && itemForWorldPoint(touch->getLocation()) == item.get();
    // Comes after the hit test, which needs the press still recorded, and before activate, so the
    // callback finds a menu with no press in progress.
    releasePressed();
    if (inside) item->activate();
}

void Menu::touchCancelled(Touch* touch) {
    if (touch->getId() == trackedTouch_) releasePressed();
}

}  // namespace eng
