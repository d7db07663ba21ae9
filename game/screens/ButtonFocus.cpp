/*
 * Finds the buttons under a layer that can be pressed now and keeps one of them focused for the
 * keyboard. The list is not cached: buttons() walks the node tree, drops the left-out names and
 * sorts the rest anew on every call, and focused() checks the remembered item against that list.
 * onKey() moves or presses from there, and the ring made in attach() reads the same focused(), so
 * a button that is hidden or disabled loses the focus at the next query.
 */
#include "game/screens/ButtonFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/scene/Menu.h"
#include "game/screens/FocusRing.h"
#include "game/shell/KeyTarget.h"
#include "game/shell/ScreenRoles.h"

namespace {

// Pressable as `press NAME` finds them: visible, enabled, in an enabled menu; and not in a
// popup of their own (that popup has the keys while it is open), nor flattened to nothing.
void collect(eng::Node* node, const eng::Node* root, bool menuEnabled, std::vector<eng::MenuItem*>& out) {
    // A hidden node hides its whole subtree, so nothing below it is searched.
    if (!node->isVisible()) return;
    // The root is exempt because the layer itself may be a popup.
    if (node != root && dynamic_cast<PopupRole*>(node)) return;
    // The flag is passed by value, so a disabled menu rules out its own descendants and leaves its
    // siblings alone.
    if (auto* menu = dynamic_cast<eng::Menu*>(node)) menuEnabled = menuEnabled && menu->isEnabled();
    if (auto* item = dynamic_cast<eng::MenuItem*>(node)) {
        const eng::Rect box = itemBoxIn(*item, *root);
        if (item->isEnabled() && menuEnabled && box.size.width > 1.f && box.size.height > 1.f) out.push_back(item);
        // The pictures a toggle switches between are items too, but not buttons of their own.
        return;
    }
    for (eng::Node* child : node->getChildren()) collect(child, root, menuEnabled, out);
}

eng::Vec2 centreOf(const eng::MenuItem* item) { return item->getWorldCenter(); }

// Rows top down, each left to right; centres closer in height than half the shorter button
// share a row.
void sortInReadingOrder(std::vector<eng::MenuItem*>& items, const eng::Node& space) {
    std::stable_sort(items.begin(), items.end(),
                     [](eng::MenuItem* a, eng::MenuItem* b) { return centreOf(a).y > centreOf(b).y; });
    std::size_t start = 0;
    while (start < items.size()) {
        const float rowY = centreOf(items[start]).y;
        // Every candidate is compared with the row's first button, not its neighbour, so a row
        // can't drift downwards. With heights of 50 and centres at 100, 80 and 60, the second is
        // 20 off and joins, while the third is 40 off and starts a new row.
        const float rowHeight = itemBoxIn(*items[start], space).size.height;
        std::size_t end = start + 1;
        while (end < items.size()) {
            const float height = std::min(rowHeight, itemBoxIn(*items[end], space).size.height);
            if (std::fabs(centreOf(items[end]).y - rowY) >= height * 0.5f) break;
            ++end;
        }
        std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(start), items.begin() + static_cast<std::ptrdiff_t>(end),
                         [](eng::MenuItem* a, eng::MenuItem* b) { return centreOf(a).x < centreOf(b).x; });
        start = end;
    }
}

eng::Vec2 directionOf(GameKey arrow) {
    switch (arrow) {
        case GameKey::Left: return {-1.f, 0.f};
        case GameKey::Right: return {1.f, 0.f};
        case GameKey::Up: return {0.f, 1.f};
        case GameKey::Down: return {0.f, -1.f};
        default: return {0.f, 0.f};
    }
}

}  // namespace

eng::Rect itemBoxIn(const eng::MenuItem& item, const eng::Node& space) {
    const eng::Rect world = item.nodeToWorldTransform().applyToRect(item.rect());
    return space.worldToNodeTransform().applyToRect(world);
}

void ButtonFocus::attach(eng::Node* layer, const KeyTarget* owner) {
    layer_ = layer;
    owner_ = owner;
    if (!layer_ || ring_) return;
    ring_ = FocusRing::create([this]() -> std::optional<eng::Rect> {
        if (!eng::Director::instance().keysInUse() || currentKeyTarget() != owner_) return std::nullopt;
        eng::MenuItem* item = focused();
        if (!item) return std::nullopt;
        return itemBoxIn(*item, *layer_);
    });
    if (ring_) layer_->addChild(ring_, kRingZ);
}

std::vector<std::string> ButtonFocus::names() const {
    std::vector<std::string> out;
    for (const eng::MenuItem* item : buttons()) out.push_back(item->getName());
    return out;
}

std::vector<eng::MenuItem*> ButtonFocus::buttons() const {
    std::vector<eng::MenuItem*> items;
    if (!layer_) return items;
    collect(layer_, layer_, true, items);
    items.erase(std::remove_if(items.begin(), items.end(),
                               [this](eng::MenuItem* item) {
                                   return std::find(leftOut_.begin(), leftOut_.end(), item->getName()) != leftOut_.end();
                               }),
                items.end());
    sortInReadingOrder(items, *layer_);
    return items;
}

eng::MenuItem* ButtonFocus::focused() const {
    const std::vector<eng::MenuItem*> items = buttons();
    if (items.empty()) return nullptr;
    // Pointers are compared only against the buttons pressable now; current_ holds a reference, so
    // the address can't have passed to another item.
    if (std::find(items.begin(), items.end(), current_.get()) != items.end()) return current_.get();
    eng::MenuItem* start = items.front();
    // If several buttons bear the start name, the last in reading order wins.
    for (eng::MenuItem* item : items)
        if (!first_.empty() && item->getName() == first_) start = item;
    current_ = start;
    return start;
}

eng::MenuItem* ButtonFocus::nearest(eng::MenuItem* from, GameKey arrow,
                                    const std::vector<eng::MenuItem*>& among) const {
    const eng::Vec2 dir = directionOf(arrow);
    const eng::Vec2 origin = centreOf(from);
    eng::MenuItem* best = nullptr;
    float bestScore = 0.f;
    for (eng::MenuItem* item : among) {
        if (item == from) continue;
        const eng::Vec2 d = centreOf(item) - origin;
        const float along = d.x * dir.x + d.y * dir.y;
        // Buttons behind, or level to within one unit, don't lie that way.
        if (along <= 1.f) continue;
        // An arrow's direction has length one, so the cross product is the sideways distance.
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Straight ahead beats a nearer button off to the side.
        const float score = along + 2.f * across;
        // A button 100 straight ahead scores 100 and beats one 60 ahead and 30 aside, which scores
        // 120. On a tie the earlier in the list stays.
        if (!best || score < bestScore) {
            best = item;
            bestScore = score;
        }
    }
    return best;
}

void ButtonFocus::onKey(GameKey key, bool revealOnly) {
    eng::MenuItem* item = focused();
    // focused() has already run, so a key that only reveals the ring still settles which button it
    // goes round.
    if (!item || revealOnly) return;
    switch (key) {
        case GameKey::Tab: {
            const std::vector<eng::MenuItem*> items = buttons();
            auto at = std::find(items.begin(), items.end(), item);
            current_ = (at == items.end() || at + 1 == items.end()) ? items.front() : *(at + 1);
            break;
        }
        case GameKey::Left:
        case GameKey::Right:
        case GameKey::Up:
        case GameKey::Down:
            if (eng::MenuItem* next = nearest(item, key, buttons())) current_ = next;
            break;
        case GameKey::Enter:
        case GameKey::Space: {
            // The press may close the popup and with it this object: nothing of it is used after.
            eng::RefPtr<eng::MenuItem> keep(item);
            item->activate();
            return;
        }
        default: break;
    }
    // Moves the ring at once instead of at its next scheduled update.
    if (ring_) ring_->follow();
}

// Asking also settles the focus, as focused() stores its choice in current_.
Json::Value ButtonFocus::focusState() const {
    eng::MenuItem* item = focused();
    if (!item) return Json::Value::null;
    Json::Value state(Json::objectValue);
    state["button"] = item->getName();
    return state;
}
