#pragma once
// The keyboard and game controllers as the game's keys. Arrows, Enter (either), Space,
// Escape, Backspace, Tab, P and 1 to 4 are the game's own keys; a controller (through SDL's
// game-controller API, so any pad SDL knows maps the same) gives the d-pad as the arrows,
// A as Enter, B as the back key and Start as P. Holding an arrow repeats it, as the system
// repeats keys; Enter and the rest act once a press.
#include <SDL.h>

#include <functional>
#include <optional>
#include <vector>

#include "game/shell/GameKey.h"

std::optional<GameKey> gameKeyForKeycode(SDL_Keycode code);
std::optional<GameKey> gameKeyForButton(Uint8 button);

class SdlInput {
public:
    // Where the keys go (the game's runtime, the recorder).
    using Sink = std::function<void(GameKey)>;
    explicit SdlInput(Sink sink) : sink_(std::move(sink)) {}
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // True when the event was a key or a controller's (taken or not); controllers that come
    // and go are opened and closed here.
    bool handle(const SDL_Event& event);
    int openControllers() const { return static_cast<int>(controllers_.size()); }

private:
    void open(int deviceIndex);
    void close(SDL_JoystickID id);
    Sink sink_;
    std::vector<SDL_GameController*> controllers_;
};
