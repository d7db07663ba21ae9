// A game controller plays the game: SDL's virtual joystick stands in for a pad, SDL's
// game-controller layer maps it, and the desktop's input turns its buttons into the game's
// keys (d-pad = arrows, A = Enter, B = back, Start = pause) for a real game in this process.
#include <gtest/gtest.h>
#include <json/json.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "game/shell/GameKey.h"
#include "hosts/desktop/SdlInput.h"
#include "hosts/headless/HeadlessGame.h"

namespace {

struct ButtonCase {
    // Held as the raw Uint8, so the test casts it back to SDL's enum before handing it to press().
    Uint8 button;
    GameKey key;
};
const ButtonCase kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GameKey::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GameKey::Right},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, GameKey::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GameKey::Down},
    {SDL_CONTROLLER_BUTTON_A, GameKey::Enter},        {SDL_CONTROLLER_BUTTON_B, GameKey::Escape},
    {SDL_CONTROLLER_BUTTON_START, GameKey::P},
};

// Owns a virtual pad and the SdlInput under test. press() changes the pad's state, pump() lets SDL
// turn that into events and passes them to input_, and input_ calls sink_, which by default
// records the key in keys_.
class Gamepad : public ::testing::Test {
protected:
    void SetUp() override {
        // Button events then count even when no window of this process has the keyboard focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Sized by the controller enums, because press() uses a controller button's value directly
        // as the joystick's button number.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index)) << "SDL maps the virtual pad as a game controller";
        // The test's own handle, through which it presses the pad's buttons.
        pad_ = SDL_JoystickOpen(index);
        ASSERT_NE(pad_, nullptr) << SDL_GetError();
        // Delivers the pad's arrival to input_, so a test starts with the controller already
        // opened.
        pump();
    }
    void TearDown() override {
        if (pad_) {
            // The index is looked up while the handle is still open, as it is found through the
            // handle's instance id. pad_ is null here if SetUp stopped early or the test closed
            // the pad itself.
            const int index = deviceIndexOf(pad_);
            SDL_JoystickClose(pad_);
            if (index >= 0) SDL_JoystickDetachVirtual(index);
        }
        // input_ is a member and outlives this call, so it hears of the pad's removal while SDL is
        // still running.
        pump();
        SDL_Quit();
    }

    // Device indexes shift as devices come and go, while the instance id stays, so the index is
    // searched afresh each time; -1 means the pad is no longer attached.
    static int deviceIndexOf(SDL_Joystick* joystick) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
        return -1;
    }

    void pump() {
        // A virtual button's new state becomes an event only at an update.
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) input_.handle(e);
    }
    // Down and up again, as a thumb does.
    void press(SDL_GameControllerButton button) {
        // Each half needs its own pump: without the first, the release would overwrite the press
        // before SDL saw it, and no event would come.
        SDL_JoystickSetVirtualButton(pad_, button, SDL_PRESSED);
        pump();
        SDL_JoystickSetVirtualButton(pad_, button, SDL_RELEASED);
        pump();
    }

    std::vector<GameKey> keys_;
    // input_ looks sink_ up at each key, so a test can redirect the keys after SetUp by assigning
    // sink_.
    std::function<void(GameKey)> sink_ = [this](GameKey key) { keys_.push_back(key); };
    SdlInput input_{[this](GameKey key) { sink_(key); }};
    SDL_Joystick* pad_ = nullptr;
};

TEST_F(Gamepad, EachButtonIsOneGameKeyAndTheRestNone) {
    EXPECT_EQ(input_.openControllers(), 1) << "the pad that came in is opened";
    for (const ButtonCase& c : kButtons) {
        keys_.clear();
        press(static_cast<SDL_GameControllerButton>(c.button));
        // Exactly one key for a press and its release, so letting go must not send a second.
        ASSERT_EQ(keys_.size(), 1u) << "button " << int(c.button);
        EXPECT_EQ(keys_[0], c.key) << "button " << int(c.button);
    }
    keys_.clear();
    press(SDL_CONTROLLER_BUTTON_X);
    press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_TRUE(keys_.empty()) << "buttons the game gives no meaning do nothing";
}

TEST_F(Gamepad, PadThatLeavesIsClosed) {
    ASSERT_EQ(input_.openControllers(), 1);
    const int index = deviceIndexOf(pad_);
    SDL_JoystickClose(pad_);
    // Keeps TearDown from closing and detaching the pad a second time.
    pad_ = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    pump();
    EXPECT_EQ(input_.openControllers(), 0);
}

// The pad alone, from the menu into a classic game and its pause: what a player with only a
// controller does.
TEST_F(Gamepad, PlaysTheGameFromTheMenu) {
    std::string pattern = (std::filesystem::temp_directory_path() / "gr-gamepad-XXXXXX").string();
    // mkdtemp writes the unique name into pattern itself, so the folder is copied from it only
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    HeadlessGame game;
    HostConfig config;
    config.dataDir = folder;
    config.resourceDir = GR_RESOURCE_DIR;
    config.clockEpoch = 1798027200.0;
    game.boot(config, false);
    sink_ = [&game](GameKey key) { game.runtime().key(key); };
    auto state = [&game] { return game.runtime().dump(false); };
    game.frames(30);
    ASSERT_EQ(state()["scene"].asString(), "MainSceneLayer");
    EXPECT_TRUE(state()["focus"].isNull()) << "no focus drawn before a key";

    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(state()["focus"]["button"].asString(), "btn_main_start_bg") << "the first press shows the focus";
    press(SDL_CONTROLLER_BUTTON_A);
    game.frames(2);
    EXPECT_EQ(state()["scene"].asString(), "GameSceneLayer");

    // 480 frames, eight seconds at 60 a second, for the board to reach its running state.
    game.frames(60 * 8);
    ASSERT_EQ(state()["board"]["state"].asString(), "running");
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // No frames run between the presses and this dump: the cursor moves as the key arrives.
    EXPECT_EQ(state()["focus"]["row"].asInt(), 1);
    EXPECT_EQ(state()["focus"]["col"].asInt(), 1);

    press(SDL_CONTROLLER_BUTTON_START);
    game.frames(60);
    ASSERT_EQ(state()["popups"].size(), 1u);
    EXPECT_EQ(state()["popups"][0].asString(), "Pauselayer");
    EXPECT_EQ(state()["focus"]["button"].asString(), "box_goon_game");
    // B is the back key: on the pause popup, back to the menu.
    press(SDL_CONTROLLER_BUTTON_B);
    game.frames(3);
    EXPECT_EQ(state()["scene"].asString(), "MainSceneLayer");

    game.shutdown();
    eng::Director::reset();
    std::error_code ignored;
    // The folder goes last, once the game that used it has shut down; the error code keeps a
    // failed removal from throwing.
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
