// A build whose art lacks a popup's panel must not lock the game: the gift, the shop and
// the lucky draw then let every touch through to the screen beneath and close with the
// back key (they have no close button to press).
#include "engine/armature/ArmatureDataManager.h"
#include "game/menus/MainSceneLayer.h"
#include "game/shell/Navigator.h"
#include "tests/menus/MenuSession.h"

namespace {

struct Opener {
    const char* name;
    const char* button;  // the menu button that opens it
    const char* popup;
};

const Opener kOpeners[] = {
    {"Gift", "btn_box_draw", "NewGiftLayer"},
    {"Shop", "btn_box_shop", "Buylayer"},
    {"Draw", "btn_box_gift", "Rolllayer"},
};

}  // namespace

class PopupWithoutArt : public MenuSession, public ::testing::WithParamInterface<Opener> {
protected:
    // The menu is built with its art; the art then goes, so only the popup lacks it.
    void openWithoutArt() {
        returningPlayer(20);
        storeBool("popuphelp", true);  // no gift of its own accord
        boot();
        eng::ArmatureDataManager::instance().removeAll();
        press(GetParam().button);
        frames(1);
        ASSERT_EQ(popupNames(), std::vector<std::string>{GetParam().popup});
        EXPECT_TRUE(logged("closes with the back key"));
    }
};

TEST_P(PopupWithoutArt, ClosesWithTheBackKey) {
    openWithoutArt();
    MainSceneLayer* before = menu();
    EXPECT_TRUE(back());
    frames(1);
    EXPECT_TRUE(popupNames().empty());
    EXPECT_EQ(menu(), before) << "closed in place, on the same menu";
    EXPECT_EQ(currency(), 20);
}

TEST_P(PopupWithoutArt, LetsTouchesThroughToTheScreenBeneath) {
    openWithoutArt();
    press("btn_main_start_bg");
    frames(2);
    EXPECT_EQ(menu(), nullptr) << "the start button under the popup started a game";
}

INSTANTIATE_TEST_SUITE_P(Popups, PopupWithoutArt, ::testing::ValuesIn(kOpeners),
                         [](const ::testing::TestParamInfo<Opener>& info) { return std::string(info.param.name); });

// Opened by the continue offer, the shop's way out leads to the main menu.
using ContinueShopWithoutArt = MenuSession;

TEST_F(ContinueShopWithoutArt, TheBackKeyLeadsToTheMenu) {
    returningPlayer(3);
    storeBool("popuphelp", true);
    boot();
    eng::ArmatureDataManager::instance().removeAll();
    MainSceneLayer* before = menu();
    ASSERT_NE(navigator().shop(before, ShopOpener::ContinueOffer), nullptr);
    frames(1);
    EXPECT_TRUE(back());
    frames(2);
    ASSERT_NE(menu(), nullptr);
    EXPECT_NE(menu(), before) << "a new main menu";
}
