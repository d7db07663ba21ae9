/*
 * Reports where things are on screen as JSON, read from the live scene at each call with nothing
 * kept in between. The HUD and panel sections start from the current screen, while the focus ring
 * is searched for through the running scene's tree. Those three return JSON null when their
 * subject is not there; the view section is an object in every case.
 */
#include "game/screens/LayoutDump.h"

#include <json/json.h>

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Scene.h"
#include "game/screens/BoneBox.h"
#include "game/screens/FocusRing.h"
#include "game/screens/GameScreen.h"
#include "game/screens/ModalPopup.h"
#include "game/shell/Motion.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/StateDump.h"

namespace {

Json::Value rect(const eng::Rect& r) {
    Json::Value out(Json::arrayValue);
    for (float v : {r.minX(), r.minY(), r.size.width, r.size.height}) out.append(v);
    return out;
}

// The deepest open popup: a popup's own popups (the card over the draw) lie over it.
ModalPopup* topPopup() {
    // Steps from the screen into the last popup listed at each level. With a draw over the screen
    // and a card over the draw, top becomes the draw, then the card, and the card is returned. No
    // screen or no popup gives null.
    ModalPopup* top = nullptr;
    eng::Node* over = currentScreen();
    while (over) {
        const std::vector<eng::Node*> popups = openPopups(over);
        auto* popup = popups.empty() ? nullptr : dynamic_cast<ModalPopup*>(popups.back());
        // Comparing with top stops an endless loop should a popup be listed as its own popup.
        if (!popup || popup == top) break;
        top = popup;
        over = popup;
    }
    return top;
}

// The ring drawn now, if any: a screen and its popups keep one each, only one shows.
const FocusRing* shownRing(const eng::Node* node) {
    // A hidden node rules out its whole subtree, so a ring inside a hidden popup is passed over
    // even if its own flag says visible.
    if (!node->isVisible()) return nullptr;
    if (const auto* ring = dynamic_cast<const FocusRing*>(node)) return ring;
    for (const eng::Node* child : node->getChildren())
        if (const FocusRing* ring = shownRing(child)) return ring;
    return nullptr;
}

}  // namespace

Json::Value viewSection() {
    const auto& director = eng::Director::instance();
    Json::Value out(Json::objectValue);
    Json::Value frame(Json::arrayValue);
    frame.append(director.getFrameSize().width);
    frame.append(director.getFrameSize().height);
    out["frame"] = frame;
    out["visible"] = rect(director.getVisibleRect());
    out["scale"] = director.getScale();
    out["reducedMotion"] = reducedMotion();
    return out;
}

Json::Value hudSection() {
    auto* screen = dynamic_cast<GameScreen*>(currentScreen());
    if (!screen) return Json::Value::null;
    Json::Value out(Json::objectValue);
    for (const auto& [name, box] : screen->hudBoxes()) out[name] = rect(box);
    return out;
}

Json::Value focusRingSection() {
    const eng::Scene* scene = eng::Director::instance().getRunningScene();
    const FocusRing* ring = scene ? shownRing(scene) : nullptr;
    if (!ring || !ring->getParent()) return Json::Value::null;
    // The ring's box is in its layer's coordinates; the dump speaks design units.
    const eng::Rect& box = ring->box();
    // Converting both corners, not just the origin, carries the parent's scale into the size:
    // under a scale of 2, a box 50 wide is reported as 100.
    const eng::Vec2 low = ring->getParent()->convertToWorldSpace(box.origin);
    const eng::Vec2 high = ring->getParent()->convertToWorldSpace({box.maxX(), box.maxY()});
    Json::Value out(Json::objectValue);
    out["box"] = rect(eng::Rect(low.x, low.y, high.x - low.x, high.y - low.y));
    return out;
}

Json::Value panelSection() {
    ModalPopup* popup = topPopup();
    if (!popup || popup->getArmatures().empty()) return Json::Value::null;
    // The first armature kept counts as the panel, so a popup has to keep its panel before any
    // gift or close face.
    eng::Armature* panel = popup->getArmatures().front().get();
    eng::Rect box;
    bool found = false;
    for (const char* part : {"panel_top", "panel", "panel_bottom"}) {
        if (!panel->getBone(part)) continue;
        const eng::Rect partBox = boneBox(panel, part);
        box = found ? box.unionWith(partBox) : partBox;
        found = true;
    }
    if (!found) return Json::Value::null;
    Json::Value out(Json::objectValue);
    out["popup"] = StateDump::className(popup);
    out["box"] = rect(box);
    return out;
}

