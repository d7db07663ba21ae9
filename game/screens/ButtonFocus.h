#pragma once
// The keyboard's focus over the buttons of a menu or a popup: every button a player could
// press now (what `press NAME` would find, less those inside a popup of its own), in reading
// order — rows top down, each row left to right. The arrows move to the nearest button that
// way, Tab to the next in order (round to the first), Enter or Space press the focused one as
// a tap would. The layer that owns one answers the keys with it and shows its ring.
#include <json/json.h>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/MenuItem.h"
#include "game/shell/GameKey.h"

class FocusRing;
class KeyTarget;

class ButtonFocus {
public:
    // Above whatever the layer draws.
    static constexpr int kRingZ = 10000;

    // The layer whose buttons these are; `owner` is the key target the layer is, so the ring
    // shows only while that layer has the keys.
    void attach(eng::Node* layer, const KeyTarget* owner);
    // The button the focus starts on, while it is there (else the first in order).
    void startOn(std::string name) { first_ = std::move(name); }
    // Buttons that stay in their menu but do nothing (the menu's spent gift) are left out.
    void leaveOut(std::string name) { leftOut_.push_back(std::move(name)); }

    void onKey(GameKey key, bool revealOnly);
    // {"button": NAME}, or null when the layer has no button to focus.
    Json::Value focusState() const;
    // The focused button now (the remembered one while it can be pressed), or null.
    eng::MenuItem* focused() const;
    std::vector<eng::MenuItem*> buttons() const;
    // The names of buttons(), as `press` takes them.
    std::vector<std::string> names() const;

private:
    eng::MenuItem* nearest(eng::MenuItem* from, GameKey arrow, const std::vector<eng::MenuItem*>& among) const;

    eng::Node* layer_ = nullptr;  // the owner of this object
    const KeyTarget* owner_ = nullptr;
    FocusRing* ring_ = nullptr;  // a child of the layer
    std::string first_;
    std::vector<std::string> leftOut_;
    mutable eng::RefPtr<eng::MenuItem> current_;
};

// A menu item's box in the coordinates of `space` (a layer), through every transform.
eng::Rect itemBoxIn(const eng::MenuItem& item, const eng::Node& space);
