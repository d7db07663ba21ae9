// The item buttons on a live classic screen: free uses, paid uses, too little currency,
// disarming, and the paint colour picker.
#include <algorithm>

#include "engine/app/Director.h"
#include "engine/scene/Label.h"
#include "game/board/Tessel.h"
#include "game/board/TesselState.h"
#include "game/classic/GameSceneLayer.h"
#include "game/classic/Shadelayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "game/screens/BoxLabels.h"
#include "game/screens/TipsTable.h"
#include "game/shell/StateDump.h"
#include "tests/classic/ClassicSession.h"

namespace {
// Builds the state dump afresh on each call, so a test reads the queue as it stands at that
// moment. The result is a copy, and later uses don't show up in it.
Json::Value itemQueue() { return StateDump::instance().build(false)["analytics"]["items_info"]; }
// Counts anything that is not an array as zero, so a session that has recorded no item use still
// gives a baseline to compare against.
int itemRecords() {
    const Json::Value queue = itemQueue();
    return queue.isArray() ? static_cast<int>(queue.size()) : 0;
}
// Reads the free uses of one item, not the currency. The names are close: getNumBombLeft() is the
// free bombs, while getNumBombs() is the balance that pays for every item.
int freeCount(ItemKind item) {
    ViveRazeManager* p = getViveRazeManager();
    switch (item) {
        case ItemKind::Bomb: return p->getNumBombLeft();
        case ItemKind::Paint: return p->getNumPaintLeft();
        case ItemKind::Refresh: return p->getNumRefreshLeft();
        case ItemKind::Lightning: return p->getNumLightningLeft();
    }
    return 0;
}
// Maps an item to the name press() takes. The paint item's button is called box_brush, so the name
// can't be derived from the enum.
const char* buttonOf(ItemKind item) {
    switch (item) {
        case ItemKind::Bomb: return "box_bomb";
        case ItemKind::Paint: return "box_brush";
        case ItemKind::Refresh: return "box_refresh";
        case ItemKind::Lightning: return "box_lightning";
    }
    return "";
}
// Gives the screen label that shows an item's free count. It must name the same counter
// freeCount() reads, since the paying test compares both with one expected number.
const char* countRole(ItemKind item) {
    switch (item) {
        case ItemKind::Bomb: return "bombs";
        case ItemKind::Paint: return "paints";
        case ItemKind::Refresh: return "refreshes";
        case ItemKind::Lightning: return "lightnings";
    }
    return "";
}
}  // namespace

// Shared steps for the item tests: start() brings up a known board, spend() uses one item on it,
// and cells(), picker() and waitsForTap() observe what happened. Tests set balance and free counts
// after start(), on the running screen.
class Items : public ClassicSession {
protected:
    // Saves the board before boot() so that the session comes up on it, then waits until it
    // accepts taps. It returns void because gtest's ASSERT macros need that.
    void start() {
        saveBoard(boards::kRich);
        boot();
        ASSERT_TRUE(waitUntilPlayable());
    }
    // Takes a snapshot of all 100 cells row by row, so cell (r, c) sits at r * 10 + c and (5, 5)
    // at 55. Comparing two snapshots shows whether anything on the board changed.
    std::vector<StarColor> cells() const {
        std::vector<StarColor> out;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) out.push_back(board()->getColorIndex(r, c));
        return out;
    }
    // Null when no popup is open or the top one is something else, so a non-null result also
    // proves that the picker is on top.
    Shadelayer* picker() const { return dynamic_cast<Shadelayer*>(topPopup()); }
    // True once the board is back in its Running state. The null check lets it be polled while no
    // board exists.
    bool waitsForTap() const {
        return board() && board()->stateKind() == TesselState::Kind::Running;
    }
    // Spends the armed (or instant) item on the piece at (5, 5) and lets the board settle.
    void spend(ItemKind item) {
        press(buttonOf(item));
        // Refresh acts on the press itself and is never armed, so there is no name to check and no
        // cell to tap.
        if (item == ItemKind::Refresh) return;
        ASSERT_EQ(screen()->getItemBar().armedName(), item == ItemKind::Bomb    ? "bomb"
                                                      : item == ItemKind::Paint ? "paint"
                                                                                : "lightning");
        // Read before the tap, because a bomb or lightning removes the piece and the picker is
        // expected to open on this very colour.
        const StarColor colour = board()->getColorIndex(5, 5);
        tapCell(5, 5);
        if (item == ItemKind::Paint) {
            ASSERT_NE(picker(), nullptr);
            EXPECT_EQ(picker()->getColour(), colour);
            // The picker exists before its buttons can be pressed, so the choice has to wait for
            // them.
            ASSERT_TRUE(waitFor([&] { return canPress("red"); }, 2.f));
            // Picks a colour the piece doesn't have. Choosing its own colour changes nothing and
            // leaves the picker open, so the item would never be spent.
            press(colour == StarColor::Red ? "yellow" : "red");
        }
    }
};

// Each item: a free use spends the free count; with none left the price comes off the
// balance; every use is recorded once.
struct PayCase {
    const char* name;
    ItemKind item;
    int freeLeft;
    int balance;
    int freeAfter;
    int balanceAfter;
};

// Runs one body over every PayCase, so free and paid uses of all four items are held to the same
// checks.
class ItemPaying : public Items, public ::testing::WithParamInterface<PayCase> {};

TEST_P(ItemPaying, SpendsFreeFirstThenTheBalance) {
    const PayCase& c = GetParam();
    start();
    // The first argument is the balance and the rest are free counts. All of those start at zero,
    // and the switch then raises only the item under test.
    setItems(c.balance, 0, 0, 0, 0);
    switch (c.item) {
        case ItemKind::Bomb: getViveRazeManager()->setNumBombLeft(c.freeLeft); break;
        case ItemKind::Paint: getViveRazeManager()->setNumPaintLeft(c.freeLeft); break;
        case ItemKind::Refresh: getViveRazeManager()->setNumRefreshLeft(c.freeLeft); break;
        case ItemKind::Lightning: getViveRazeManager()->setNumLightningLeft(c.freeLeft); break;
    }
    // Both baselines must be taken before spend(): the board to see that the item acted, the
    // record count to see that exactly one record was added.
    const std::vector<StarColor> before = cells();
    const int records = itemRecords();
    spend(c.item);
    // Bombed and struck pieces pop one by one, and the item is paid once they have.
    EXPECT_TRUE(waitFor([&] { return cells() != before && waitsForTap(); }, 3.f)) << "the item acted on the board";
    EXPECT_EQ(freeCount(c.item), c.freeAfter);
    EXPECT_EQ(getViveRazeManager()->getNumBombs(), c.balanceAfter);
    // The screen holds its own copy of the balance, which has to agree with the manager at once,
    // ahead of the label.
    EXPECT_EQ(screen()->getBombNum(), c.balanceAfter);
    EXPECT_EQ(screen()->getItemBar().armedName(), "none");
    ASSERT_EQ(itemRecords(), records + 1);
    // The old count is the index of the new entry: with 3 records before, the new one is at index
    // 3.
    const Json::Value record = itemQueue()[records];
    EXPECT_EQ(record["id"].asString(), std::to_string(static_cast<int>(c.item)));
    EXPECT_EQ(record["num"].asString(), "1");
    EXPECT_EQ(record["usetype"].asString(), "-1");
    EXPECT_EQ(record["level"].asString(), "1");
    EXPECT_EQ(record["scene"].asString(), "GameScene");
    EXPECT_TRUE(popupNames().empty());
    // The labels follow within a second.
    wait(1.05f);
    EXPECT_EQ(label("currency"), std::to_string(c.balanceAfter));
    // The label's scale depends on the number shown, so it has to follow the new balance along
    // with the text.
    EXPECT_FLOAT_EQ(screen()->labelFor("currency")->getScale(), currencyLabelScale(c.balanceAfter));
    EXPECT_EQ(label(countRole(c.item)), std::to_string(c.freeAfter));
}

// The numbers are free uses and balance before, then both after. PaintPaid has no free use and 12
// in currency, so 5 is taken and 7 stays; LightningPaidTen shows the higher price of 10. BombFree
// goes from 2 free to 1 and keeps its 7. The names become test name suffixes, so they must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemPaying,
    ::testing::Values(PayCase{"BombFree", ItemKind::Bomb, 2, 7, 1, 7},
                      PayCase{"BombPaidDownToZero", ItemKind::Bomb, 0, 5, 0, 0},
                      PayCase{"PaintFree", ItemKind::Paint, 1, 0, 0, 0},
                      PayCase{"PaintPaid", ItemKind::Paint, 0, 12, 0, 7},
                      PayCase{"RefreshFree", ItemKind::Refresh, 3, 5, 2, 5},
                      PayCase{"RefreshPaid", ItemKind::Refresh, 0, 6, 0, 1},
                      PayCase{"LightningFree", ItemKind::Lightning, 1, 3, 0, 3},
                      PayCase{"LightningPaidTen", ItemKind::Lightning, 0, 10, 0, 0}),
    [](const ::testing::TestParamInfo<PayCase>& info) { return std::string(info.param.name); });

// With no free use and too little currency every button opens the shop with its own label,
// unless a rewarded ad was already watched on this screen.
struct ShopCase {
    const char* name;
    ItemKind item;
    int balance;
    int itemLabel;
};

class ItemShop : public Items, public ::testing::WithParamInterface<ShopCase> {};

// Covers both outcomes in one session: the first press opens the shop, and the second, after the
// ad flag is set, opens nothing.
TEST_P(ItemShop, OpensTheShopOrNothingAfterAnAd) {
    const ShopCase& c = GetParam();
    start();
    setItems(c.balance, 0, 0, 0, 0);
    const std::vector<StarColor> before = cells();
    press(buttonOf(c.item));
    frames(1);
    // Asserted before the cast below, which dereferences its result and relies on the shop being
    // the top popup.
    ASSERT_EQ(popupNames(), std::vector<std::string>{"ShopStandIn"});
    EXPECT_EQ(dynamic_cast<ShopStandIn*>(topPopup())->itemLabel, c.itemLabel);
    EXPECT_EQ(screen()->getItemBar().armedName(), "none");
    EXPECT_EQ(getViveRazeManager()->getNumBombs(), c.balance);
    EXPECT_EQ(cells(), before);

    // The first shop has to go before the second press, or the empty popup list expected below
    // could not tell the two presses apart.
    topPopup()->removeFromParentAndCleanup(true);
    getViveRazeManager()->setAwardWatched(1);
    press(buttonOf(c.item));
    frames(1);
    EXPECT_TRUE(popupNames().empty());
    // Still 1 from the first press, so the second one never built a shop at all.
    EXPECT_EQ(shopBuilds, 1);
}

// Each balance is one short of the price: 4 against 5, and 9 against 10 for lightning. Lightning
// and refresh both expect label 4.
INSTANTIATE_TEST_SUITE_P(Cases, ItemShop,
                         ::testing::Values(ShopCase{"Bomb", ItemKind::Bomb, 4, 2},
                                           ShopCase{"Paint", ItemKind::Paint, 4, 3},
                                           ShopCase{"LightningWithNine", ItemKind::Lightning, 9, 4},
                                           ShopCase{"Refresh", ItemKind::Refresh, 4, 4}),
                         [](const ::testing::TestParamInfo<ShopCase>& info) { return std::string(info.param.name); });

// Refresh is missing from the loop because it has no armed state to toggle.
TEST_F(Items, PressingTwiceDisarmsAndAnotherItemTakesOver) {
    start();
    setItems(20, 1, 1, 1, 1);
    for (const char* button : {"box_bomb", "box_brush", "box_lightning"}) {
        // Empties the info line first, so the hint found after the press must come from this
        // button and not the previous one.
        screen()->displayInfo(ItemHint::None);
        press(button);
        EXPECT_NE(screen()->getItemBar().armedName(), "none") << button;
        EXPECT_NE(label("info"), "") << button << " shows its hint";
        press(button);
        EXPECT_EQ(screen()->getItemBar().armedName(), "none") << button;
    }
    press("box_bomb");
    press("box_brush");
    EXPECT_EQ(screen()->getItemBar().armedName(), "paint");
    // Arming another item must also drop the first one's own flag; otherwise two items would claim
    // the next tap.
    EXPECT_FALSE(screen()->getIsBombing());
    press("box_lightning");
    EXPECT_EQ(screen()->getItemBar().armedName(), "lightning");
    EXPECT_FALSE(screen()->getIsPainting());
    press("box_lightning");
    EXPECT_EQ(screen()->getItemBar().armedName(), "none");
    // Arming, switching and disarming cost nothing. Both balance and free count are checked, since
    // a use could come off either.
    EXPECT_EQ(getViveRazeManager()->getNumBombs(), 20);
    EXPECT_EQ(getViveRazeManager()->getNumBombLeft(), 1);
}

TEST_F(Items, PlusOpensTheShopWithFiveAndDisarms) {
    start();
    // Arms an item first so that the disarm by the plus button can be seen.
    press("box_bomb");
    press("btn_add");
    frames(1);
    ASSERT_EQ(popupNames(), std::vector<std::string>{"ShopStandIn"});
    EXPECT_EQ(dynamic_cast<ShopStandIn*>(topPopup())->itemLabel, 5);
    EXPECT_EQ(screen()->getItemBar().armedName(), "none");
}

TEST_F(Items, PickerOwnColourDoesNothingAndBackLeavesThePaintUnspent) {
    start();
    setItems(20, 0, 1, 0, 0);
    press("box_brush");
    const StarColor colour = board()->getColorIndex(5, 5);
    tapCell(5, 5);
    ASSERT_NE(picker(), nullptr);
    EXPECT_FALSE(screen()->getIsPainting()) << "the picker holds the choice now";
    EXPECT_EQ(picker()->getRow(), 5);
    EXPECT_EQ(picker()->getCol(), 5);
    ASSERT_TRUE(waitFor([&] { return canPress("back"); }, 2.f));

    // Indexed by colour code, which starts at 1 for red, so slot 0 is only padding. A piece with
    // code 2 presses "yellow".
    const char* own[] = {"", "red", "yellow", "green", "blue", "purple"};
    press(own[colourCode(colour)]);
    frames(1);
    // Choosing the piece's own colour keeps the picker open, so the player can still pick another
    // or go back.
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(board()->getColorIndex(5, 5), colour);
    EXPECT_EQ(getViveRazeManager()->getNumPaintLeft(), 1);

    // Taps beside the picker's buttons reach neither the board nor the item bar.
    const std::vector<StarColor> before = cells();
    tap(board()->cellCentre(0, 0));
    frames(1);
    EXPECT_EQ(cells(), before);

    press("back");
    frames(1);
    EXPECT_TRUE(popupNames().empty());
    EXPECT_EQ(board()->getColorIndex(5, 5), colour);
    EXPECT_EQ(getViveRazeManager()->getNumPaintLeft(), 1);
    EXPECT_EQ(getViveRazeManager()->getNumBombs(), 20);
    EXPECT_EQ(screen()->getItemBar().armedName(), "none");
}

TEST_F(Items, BackKeyClosesThePickerUnpaid) {
    start();
    // With no free paint left, a wrongly charged use would have to show in the balance of 20.
    setItems(20, 0, 0, 0, 0);
    press("box_brush");
    tapCell(5, 5);
    ASSERT_NE(picker(), nullptr);
    EXPECT_TRUE(back());
    frames(1);
    EXPECT_TRUE(popupNames().empty());
    EXPECT_EQ(getViveRazeManager()->getNumBombs(), 20);
}

TEST_F(Items, ArmedTapOnAnEmptyCellDisarmsWithoutPaying) {
    // Repeats the steps of start() with another board, because this test needs an empty cell at
    // (9, 9).
    saveBoard(boards::kOneMoveThenStuck);
    boot();
    ASSERT_TRUE(waitUntilPlayable());
    setItems(20, 0, 0, 0, 0);
    press("box_bomb");
    tapCell(9, 9);
    frames(1);
    EXPECT_EQ(screen()->getItemBar().armedName(), "none");
    EXPECT_EQ(getViveRazeManager()->getNumBombs(), 20);
    // The red piece is still there, so the bomb neither struck elsewhere nor was spent.
    EXPECT_EQ(board()->getColorIndex(0, 0), StarColor::Red);
}

// The leftovers of a finished level are cleared under an open picker: a colour chosen for a
// piece that is gone paints nothing, so it is neither paid nor recorded.
TEST_F(Items, APaintWhosePieceIsGoneIsFreeAndDoesNothing) {
    start();
    setItems(20, 0, 0, 0, 0);
    GridCell top;
    ASSERT_TRUE(board()->toGrid().topRightPiece(top));
    const StarColor colour = board()->getColorIndex(top.row, top.col);
    press("box_brush");
    tapCell(top.row, top.col);
    ASSERT_NE(picker(), nullptr);
    ASSERT_TRUE(waitFor([&] { return canPress("back"); }, 2.f));
    const int records = itemRecords();
    board()->clearStarsOneByOne();  // what the level-end clearing does, one piece a tick
    // Confirms that the single clearing step took the very piece the picker was opened for, which
    // is why the top right one was chosen.
    ASSERT_EQ(board()->getStar(top.row, top.col), nullptr);

    // Again a different colour, so that nothing happens because the piece is gone and not because
    // the colour is its own.
    press(colour == StarColor::Red ? "yellow" : "red");
    frames(1);
    EXPECT_TRUE(popupNames().empty());
    EXPECT_EQ(getViveRazeManager()->getNumBombs(), 20);
    EXPECT_EQ(getViveRazeManager()->getNumPaintLeft(), 0);
    EXPECT_EQ(itemRecords(), records);
}

// An armed item pulses with a halo until it is spent or disarmed, and its hint leaves the
// info line with it (also "Pick a new colour" once the picker has painted).
TEST_F(Items, ArmedItemsGlowAndTheirHintsGoWhenDone) {
    start();
    setItems(20, 1, 2, 1, 1);
    // The item faces start at index 2 of the screen's armatures, so bomb is 2, brush 3 and
    // lightning 5.
    auto face = [this](int index) { return screen()->getArmatures()[2 + static_cast<size_t>(index)].get(); };
    auto glowing = [&](int index) {
        const eng::Bone* halo = face(index)->getBone("armed_glow");
        // The halo counts as visible only if the bone exists, has a display selected and isn't
        // faded out by itself or a parent.
        return halo && halo->getDisplayIndex() >= 0 && halo->getCascadedOpacity() > 0.f;
    };
    const std::pair<const char*, int> buttons[] = {{"box_bomb", 0}, {"box_brush", 1}, {"box_lightning", 3}};
    for (const auto& [button, index] : buttons) {
        press(button);
        wait(0.9f);  // the press squash has ended
        EXPECT_EQ(face(index)->getAnimation()->getCurrentMovementID(), "armed") << button;
        EXPECT_TRUE(glowing(index)) << button;
        press(button);
        wait(0.9f);
        EXPECT_FALSE(glowing(index)) << button << " disarmed";
        EXPECT_EQ(label("info"), "") << button << ": the hint went with the disarm";
    }
    // Spent by a tap: the halo goes, and the group line replaces the hint.
    press("box_bomb");
    wait(0.9f);
    tapCell(5, 5);
    wait(0.9f);
    EXPECT_FALSE(glowing(0));
    EXPECT_NE(label("info"), TipsTable().get("game_scene_bomb"));
    // The bombed board must settle before the next item is used on it.
    ASSERT_TRUE(waitUntilPlayable());
    // Painting: the picker's hint goes once the colour is chosen, and a refresh after it
    // brings nothing back.
    spend(ItemKind::Paint);
    frames(2);
    EXPECT_TRUE(popupNames().empty());
    EXPECT_EQ(label("info"), "");
    ASSERT_TRUE(waitUntilPlayable());
    press("box_refresh");
    frames(2);
    EXPECT_EQ(label("info"), "");
}
