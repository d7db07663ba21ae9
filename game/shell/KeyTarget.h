#pragma once
// Where a key goes: to the top-most open popup when there is one, else to the screen under
// it, so a popup takes the keys (and the focus) while it is open and the screen has them
// back, with its focus where it left it, once the popup closes. Escape and Backspace are the
// back key wherever they are pressed, as they always were.
#include <json/json.h>

#include <string>
#include <vector>

#include "game/shell/GameKey.h"

class KeyTarget {
public:
    virtual ~KeyTarget() = default;
    // Any key but the back keys. `revealOnly` is set for the first key after a mouse or a
    // touch: a key that acts where the focus stands only shows where that is, so nothing is
    // pressed that the player has not seen.
    virtual void onGameKey(GameKey key, bool revealOnly) = 0;
    // Where the focus stands: {"row": R, "col": C} on a board, {"button": NAME} over a
    // button; null when there is nothing to focus.
    virtual Json::Value focusState() const = 0;
    // The buttons the focus walks, in its order, by the names `press` takes (none on a board).
    virtual std::vector<std::string> buttonNames() const { return {}; }
};

// Hands the key to whoever should have it (nobody: dropped). True when a receiver was found.
bool deliverGameKey(GameKey key);
// The screen or popup that has the keys now, or null.
KeyTarget* currentKeyTarget();
// The dump's "focus" section: the focus of whoever has the keys, null while keys are not in
// use (the focus is not drawn then).
Json::Value focusSection();
