#include "game/shell/KeyTarget.h"

#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "game/shell/ScreenRoles.h"

KeyTarget* currentKeyTarget() {
    eng::Node* top = currentScreen();
    // The top-most popup has the keys even when it offers nothing to focus (the award card):
    // what lies beneath must not react to keys the player cannot see the effect of. A popup's
    // own popups (the card over the draw) lie over it.
    for (eng::Node* over = top; over;) {
        const std::vector<eng::Node*> popups = openPopups(over);
        if (popups.empty() || popups.back() == top) break;
        top = over = popups.back();
    }
    return dynamic_cast<KeyTarget*>(top);
}

bool deliverGameKey(GameKey key) {
    auto& director = eng::Director::instance();
    const bool revealOnly = !director.keysInUse();
    director.noteKeyInput();
    if (key == GameKey::Escape || key == GameKey::Backspace) return director.backKey();
    KeyTarget* target = currentKeyTarget();
    if (!target) return false;
    // The target may close itself (a popup's button): keep it alive through the call.
    eng::RefPtr<eng::Node> keep(dynamic_cast<eng::Node*>(target));
    target->onGameKey(key, revealOnly);
    return true;
}

Json::Value focusSection() {
    if (!eng::Director::instance().keysInUse()) return Json::Value::null;
    const KeyTarget* target = currentKeyTarget();
    return target ? target->focusState() : Json::Value::null;
}
