#pragma once
// A menu item that cycles through sub-items (two for an on/off switch): each activation
// shows the next one, then runs the callback, which reads getSelectedIndex().
#include <vector>

#include "engine/scene/MenuItem.h"

namespace eng {

class MenuItemToggle : public MenuItem {
public:
    // Null when no sub-item is given (null sub-items are skipped).
    static MenuItemToggle* create(MenuCallback callback, MenuItem* item0, MenuItem* item1);
    static MenuItemToggle* createWithItems(MenuCallback callback, const std::vector<MenuItem*>& items);
    bool init(MenuCallback callback, const std::vector<MenuItem*>& items);
    using MenuItem::init;

    int getSelectedIndex() const { return selectedIndex_; }
    // Shows sub-item `index` without running the callback; out-of-range indices are ignored.
    void setSelectedIndex(int index);
    MenuItem* getSelectedItem() const;
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    std::vector<RefPtr<MenuItem>> items_;
    int selectedIndex_ = -1;
};

}  // namespace eng
