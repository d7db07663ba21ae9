/*
 * Collects the items of a given name from a node tree and can activate the top-most one. collect
 * passes down whether the menus above are enabled, and findMenuItemsByName reverses its list so
 * that pressMenuItemByName can take the front.
 */
#include "engine/scene/MenuFinder.h"

#include <algorithm>

#include "engine/scene/Menu.h"

namespace eng {

namespace {

// Walks in drawing order (negative z under the parent, then the parent, then the rest),
// collecting matches; reversing the list afterwards puts the top-most first.
void collect(Node* node, const std::string& name, bool menuEnabled, std::vector<MenuItem*>& out) {
    // An invisible node hides its whole subtree; ancestors above the starting root are not looked
    // at.
    if (!node->isVisible()) return;
    // Once false this stays false further down, so an enabled menu nested in a disabled one does
    // not bring its items back.
    if (auto* menu = dynamic_cast<Menu*>(node)) menuEnabled = menuEnabled && menu->isEnabled();
    std::vector<Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(),
                     [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i], name, menuEnabled, out);
    if (auto* item = dynamic_cast<MenuItem*>(node))
        if (item->getName() == name && item->isEnabled() && menuEnabled) out.push_back(item);
    for (; i < children.size(); ++i) collect(children[i], name, menuEnabled, out);
}

}  // namespace

std::vector<MenuItem*> findMenuItemsByName(Node* root, const std::string& name) {
    std::vector<MenuItem*> found;
    if (!root) return found;
    collect(root, name, true, found);
    std::reverse(found.begin(), found.end());
    return found;
}

bool pressMenuItemByName(Node* root, const std::string& name) {
    std::vector<MenuItem*> found = findMenuItemsByName(root, name);
    if (found.empty()) return false;
    // Activates directly, without a touch, so selected and unselected are not called from here.
    found.front()->activate();
    return true;
}

}  // namespace eng
