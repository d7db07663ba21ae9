/*
 * Keeps a list of sub-items and shows one of them at a time as a child. items_ holds a reference
 * to each sub-item, so those not shown survive being taken out of the tree. setSelectedIndex makes
 * the swap, and activate uses it before running the callback.
 */
#include "engine/scene/MenuItemToggle.h"

namespace eng {

MenuItemToggle* MenuItemToggle::create(MenuCallback callback, MenuItem* item0, MenuItem* item1) {
    return createWithItems(std::move(callback), {item0, item1});
}

MenuItemToggle* MenuItemToggle::createWithItems(MenuCallback callback, const std::vector<MenuItem*>& items) {
    MenuItemToggle* toggle = new MenuItemToggle();
    if (!toggle->init(std::move(callback), items)) {
        delete toggle;
        return nullptr;
    }
    toggle->autorelease();
    return toggle;
}

bool MenuItemToggle::init(MenuCallback callback, const std::vector<MenuItem*>& items) {
    if (!MenuItem::init(std::move(callback))) return false;
    for (MenuItem* item : items)
        if (item) items_.emplace_back(item);
    // At least one sub-item must remain, or index 0 would not exist and activate would divide by
    // zero.
    if (items_.empty()) return false;
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::setSelectedIndex(int index) {
    // selectedIndex_ starts at -1, so the first call with 0 from init gets past the equality test.
    if (index < 0 || index >= static_cast<int>(items_.size()) || index == selectedIndex_) return;
    // No cleanup, so the hidden sub-item keeps its actions and schedules for when it is shown
    // again.
    if (MenuItem* old = getSelectedItem()) removeChild(old, false);
    selectedIndex_ = index;
    MenuItem* item = items_[static_cast<std::size_t>(index)].get();
    // The shown sub-item fills the toggle, so the toggle's anchor and scale place it.
    item->setAnchorPoint(Vec2(0.f, 0.f));
    item->setPosition(Vec2(0.f, 0.f));
    item->setEnabled(enabled_);
    addChild(item);
    setContentSize(item->getContentSize());
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    if (selectedIndex_ < 0) return nullptr;
    return items_[static_cast<std::size_t>(selectedIndex_)].get();
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    // Wraps around: with two sub-items, 0 goes to 1 and then (1 + 1) % 2 gives 0.
    setSelectedIndex((selectedIndex_ + 1) % static_cast<int>(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are updated as well as the shown one.
    for (auto& item : items_) item->setEnabled(enabled);
}

}  // namespace eng
