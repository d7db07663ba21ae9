#pragma once
// The keys the game takes, whatever brought them: a keyboard, a gamepad's buttons, the
// browser, the runner's `key NAME`. Hosts turn their own key codes into these and hand them
// to GameRuntime::key; everything after that is the game's.
#include <optional>
#include <string>

enum class GameKey {
    Left,
    Right,
    Up,
    Down,
    Enter,
    Space,
    Escape,
    Backspace,
    Tab,
    P,
    One,
    Two,
    Three,
    Four,
};

// The names scripts use: left right up down enter space escape backspace tab p 1 2 3 4.
std::optional<GameKey> gameKeyNamed(const std::string& name);
const char* gameKeyName(GameKey key);
// Every name, in the order above (for messages and the docs).
const char* gameKeyNames();
