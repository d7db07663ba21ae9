#pragma once
// The real game booted in this process as the headless runner boots it (built resources,
// null renderer, recording audio, a virtual clock, 1/60 s frames), opened on the classic
// screen, with a stand-in main menu and item shop that record how they were reached.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "game/shell/ScreenRoles.h"

#include "game/shell/GameApplication.h"
class GameSceneLayer;
class Tessel;
namespace eng {
class Label;
class Node;
}  // namespace eng

// Stands in for the item shop until the menus exist: a popup that remembers "itemLabel".
class ShopStandIn : public eng::Layer, public PopupRole {
public:
    static ShopStandIn* create();
    bool init() override;
    int itemLabel = -1;
};

// Stands in for the main menu screen.
class MenuStandIn : public eng::Layer {
public:
    static MenuStandIn* create();
};

class ClassicSession : public ::testing::Test {
public:
    // Points the resource root at this build's resources (for tests without a session).
    static void useBuiltResources();

protected:
    void SetUp() override;
    void TearDown() override;

    // Stored before boot: a board (top row first, digits 0..5) that the classic screen
    // resumes, and the progress it resumes with.
    void saveBoard(const std::vector<std::string>& topRowFirst, int level = 1, int score = 0);
    // Boots the game and opens the classic screen as the menu's start button would.
    void boot(const std::string& language = "en");

    void frames(int count);
    void wait(float seconds);
    // Runs frames until the condition holds or the time runs out; true when it held.
    template <typename Condition>
    bool waitFor(Condition condition, float seconds = 10.f) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            if (condition()) return true;
            frames(1);
        }
        return condition();
    }
    void tap(eng::Vec2 point);
    void tapCell(int row, int col);
    // Taps the top-most enabled menu item of that name; fails the test when there is none.
    void press(const std::string& name);
    bool canPress(const std::string& name) const;
    bool back();

    GameSceneLayer* screen() const;
    Tessel* board() const;
    std::vector<std::string> popupNames() const;
    eng::Node* topPopup() const;
    std::string label(const std::string& role) const;
    // Sound effects played since the last call.
    std::vector<std::string> takeSounds();
    // Host methods called since the last call.
    std::vector<std::string> takeHostCalls();
    // Waits until the resumed board is playable (running state, touch open).
    bool waitUntilPlayable(float seconds = 5.f);
    // Sets the balance and the free counts, then lets the screen's once-a-second refresh
    // pick them up.
    void setItems(int currency, int bombs, int paints, int refreshes, int lightnings);

    int menuBuilds = 0;
    int shopBuilds = 0;
    std::vector<std::string> hostCalls;

private:
    std::string folder_;
    std::unique_ptr<GameApplication> app_;
};

// Boards used by several tests, top row first.
namespace boards {
// Two red pieces at the bottom left and a column of alternating colours beside them: one
// move, then nothing is left to pop.
extern const std::vector<std::string> kOneMoveThenStuck;
// Almost the whole board in stripes of two: many moves in every colour.
extern const std::vector<std::string> kRich;
}  // namespace boards
