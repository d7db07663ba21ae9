/*
 * Translates SDL key and controller events into the game's keys and passes them to one sink. Two
 * lookup functions do the mapping and give nothing for a key or button the game has no use for.
 * The event handler also keeps the list of open controllers up to date as devices come and go,
 * since SDL sends button events only for controllers that are open.
 */
#include "hosts/desktop/SdlInput.h"

#include <algorithm>

std::optional<GameKey> gameKeyForKeycode(SDL_Keycode code) {
    switch (code) {
        case SDLK_LEFT: return GameKey::Left;
        case SDLK_RIGHT: return GameKey::Right;
        case SDLK_UP: return GameKey::Up;
        case SDLK_DOWN: return GameKey::Down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return GameKey::Enter;
        case SDLK_SPACE: return GameKey::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return GameKey::Escape;
        case SDLK_BACKSPACE: return GameKey::Backspace;
        case SDLK_TAB: return GameKey::Tab;
        case SDLK_p: return GameKey::P;
        case SDLK_1:
        case SDLK_KP_1: return GameKey::One;
        case SDLK_2:
        case SDLK_KP_2: return GameKey::Two;
        case SDLK_3:
        case SDLK_KP_3: return GameKey::Three;
        case SDLK_4:
        case SDLK_KP_4: return GameKey::Four;
        default: return std::nullopt;
    }
}

std::optional<GameKey> gameKeyForButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GameKey::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GameKey::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GameKey::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GameKey::Down;
        case SDL_CONTROLLER_BUTTON_A: return GameKey::Enter;
        case SDL_CONTROLLER_BUTTON_B: return GameKey::Escape;
        case SDL_CONTROLLER_BUTTON_START: return GameKey::P;
        default: return std::nullopt;
    }
}

namespace {
// Tells which keys may act again while held down.
bool isArrow(GameKey key) {
    return key == GameKey::Left || key == GameKey::Right || key == GameKey::Up || key == GameKey::Down;
}
}  // namespace

// SDL's controller support must still be running here, so this object has to go before SDL is shut
// down.
SdlInput::~SdlInput() {
    for (SDL_GameController* controller : controllers_) SDL_GameControllerClose(controller);
}

void SdlInput::open(int deviceIndex) {
    // Joysticks SDL has no controller mapping for are left alone.
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    // The device index can shift as devices come and go; the instance id stays with the device
    // while it is connected, so the list is compared by id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    for (SDL_GameController* open : controllers_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) == id) {
            // Already open (announced twice): the extra reference goes again.
            SDL_GameControllerClose(controller);
            return;
        }
    controllers_.push_back(controller);
}

void SdlInput::close(SDL_JoystickID id) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(), [id](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
    });
    // An id that was never opened here, such as a plain joystick's, is ignored.
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(*it);
    controllers_.erase(it);
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            // Holding Left reaches the sink on every repeat, holding Enter just on the first
            // press. An unmapped key sends nothing, yet the event still counts as handled.
            if (const std::optional<GameKey> key = gameKeyForKeycode(e.key.keysym.sym))
                if (!e.key.repeat || isArrow(*key)) sink_(*key);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            if (const std::optional<GameKey> key = gameKeyForButton(e.cbutton.button)) sink_(*key);
            return true;
        // The same field means two things: a device index when a controller is added, an instance
        // id when it is removed. That is why open() and close() take different arguments.
        case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which); return true;
        default: return false;
    }
}
