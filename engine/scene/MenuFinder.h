#pragma once
// Finds buttons by name, so tests and the scenario runner can press "box_pause" the way a
// player would find it: only what could be pressed right now counts.
#include <string>
#include <vector>

#include "engine/scene/MenuItem.h"

namespace eng {

// Items under `root` named `name` that are enabled, visible up to `root`, and (when they
// sit in a Menu) in an enabled menu; the one drawn on top comes first.
std::vector<MenuItem*> findMenuItemsByName(Node* root, const std::string& name);

// Activates the top-most such item; false when there is none.
bool pressMenuItemByName(Node* root, const std::string& name);

}  // namespace eng
