#pragma once
// The in-process game opened on the classic screen, with a stand-in main menu and item
// shop that record how they were reached.
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "game/shell/ScreenRoles.h"
#include "tests/support/InProcessGame.h"

class GameSceneLayer;
class Tessel;
namespace eng {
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

class ClassicSession : public InProcessGame {
protected:
    ClassicSession() : InProcessGame("classic-test", 10.f) {}

    // Stored before boot: a board (top row first, digits 0..5) that the classic screen
    // resumes, and the progress it resumes with.
    void saveBoard(const std::vector<std::string>& topRowFirst, int level = 1, int score = 0);
    // Boots the game and opens the classic screen as the menu's start button would.
    void boot(const std::string& language = "en");

    GameSceneLayer* screen() const;
    Tessel* board() const;
    std::vector<std::string> popupNames() const;
    eng::Node* topPopup() const;
    std::string label(const std::string& role) const;
    // Waits until the resumed board is playable (running state, touch open).
    bool waitUntilPlayable(float seconds = 5.f);
    // Sets the balance and the free counts, then lets the screen's once-a-second refresh
    // pick them up.
    void setItems(int currency, int bombs, int paints, int refreshes, int lightnings);

    int menuBuilds = 0;
    int shopBuilds = 0;
};

// Boards used by several tests, top row first.
namespace boards {
// Two red pieces at the bottom left and a column of alternating colours beside them: one
// move, then nothing is left to pop.
extern const std::vector<std::string> kOneMoveThenStuck;
// Almost the whole board in stripes of two: many moves in every colour.
extern const std::vector<std::string> kRich;
}  // namespace boards
