#pragma once
// The accessible mirror beside the canvas (web_mirror.js): the board as a grid of named cells,
// the buttons that have the keys, the keys' focus and a polite live region, all from the
// game's accessibility snapshot. Polled once an animation frame; the page's document is
// touched only when something a listener would hear has changed, so the mirror costs the
// game's frames nothing while nothing happens.
#include <json/json.h>

#include <vector>

#include "game/access/Accessibility.h"

class GameRuntime;

class WebMirror {
public:
    void poll(GameRuntime& game);

private:
    bool sentOnce_ = false;
    unsigned boardVersion_ = 0;
    Json::Value focus_;
    std::vector<AccessibilitySnapshot::Button> buttons_;
};
