// The lucky draw from its button to the award card: free and paid draws, every prize of
// the table, the player who cannot pay, and the slots that must not be interrupted.
#include <cstdlib>

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "game/menus/Buylayer.h"
#include "game/menus/MainSceneLayer.h"
#include "game/menus/PrizeTable.h"
#include "game/menus/Rolllayer.h"
#include "game/menus/ScenePrompt.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "tests/menus/MenuSession.h"

namespace {
// A seed whose first roll wins the prize, so a test can ask for the outcome it checks.
long seedForPrize(int prize) {
    for (long seed = 1;; ++seed) {
        srand48(seed);
        if (prizeForRoll(lrand48() % 1000).number == prize) return seed;
    }
}

ScenePrompt* cardOver(eng::Node* parent) {
    if (!parent) return nullptr;
    for (eng::Node* child : parent->getChildren())
        if (auto* card = dynamic_cast<ScenePrompt*>(child)) return card;
    return nullptr;
}
}  // namespace

class LuckyDraw : public MenuSession {
protected:
    // A returning player who has taken today's gift, with the draw open and its buttons in.
    void openDraw(int currency, int firstDraw) {
        returningPlayer(currency);
        storeInt("lasttimeinday", kToday);
        storeBool("isNewGiftPopup", true);
        if (firstDraw >= 0) storeInt("isFirstDraw", firstDraw);
        boot();
        press("btn_box_gift");
        ASSERT_NE(draw(), nullptr);
        ASSERT_TRUE(waitFor([this] { return canPress("box_menu"); }));
    }
    // Presses draw with the generator set up for the prize and waits for the spin to show it.
    void drawFor(int prize) {
        srand48(seedForPrize(prize));
        press("box_menu");
        ASSERT_TRUE(draw()->isSpinning());
        grantedAtPress = {currency(), progress()->getNumRefreshLeft(), progress()->getNumBombLeft(),
                          progress()->getNumPaintLeft()};
        ASSERT_TRUE(waitFor([this] { return !draw()->isSpinning(); }, 20.f));
    }
    // Balance, free refreshes, bombs and paints right after the press.
    std::vector<int> grantedAtPress;
    ViveRazeManager* progress() { return getViveRazeManager(); }
};

class EveryPrize : public LuckyDraw, public ::testing::WithParamInterface<int> {};

TEST_P(EveryPrize, FreeDrawGrantsThePrizeAfterItsSlotAndTheCardShowsIt) {
    const int prize = GetParam();
    openDraw(10, 1);
    const int refresh = progress()->getNumRefreshLeft();
    const int bombs = progress()->getNumBombLeft();
    const int paints = progress()->getNumPaintLeft();
    // The look of a free draw.
    EXPECT_EQ(draw()->getDrawArmature()->getAnimation()->getCurrentMovementID(), "draw2");

    drawFor(prize);
    EXPECT_EQ(draw()->getPrize(), prize);
    // The slots stop at the prize's own step movement, not before and not after.
    EXPECT_EQ(draw()->getDrawArmature()->getAnimation()->getCurrentMovementID(), "roll3_" + std::to_string(prize));
    EXPECT_EQ(store()->getIntegerForKey("isFirstDraw", -1), 0);
    EXPECT_EQ(progress()->getItemDrawed(), prize);

    const Prize& p = prizeByNumber(prize);
    EXPECT_EQ(currency(), 10 + p.currency);
    EXPECT_EQ(progress()->getNumRefreshLeft(), refresh + (prize == 6));
    EXPECT_EQ(progress()->getNumBombLeft(), bombs + (prize == 7));
    EXPECT_EQ(progress()->getNumPaintLeft(), paints + (prize == 8));
    // All of it was given at the press; the spin changed nothing.
    EXPECT_EQ(grantedAtPress, (std::vector<int>{currency(), progress()->getNumRefreshLeft(),
                                                 progress()->getNumBombLeft(), progress()->getNumPaintLeft()}));

    ScenePrompt* card = cardOver(draw());
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->getCard(), nullptr);
    ASSERT_TRUE(waitFor([card] { return card->getCard()->getAnimation()->getCurrentMovementID() != "close2"; }));
    EXPECT_EQ(card->getCard()->getAnimation()->getCurrentMovementID(), "open" + std::to_string(prize));
    // The card goes when its panel's movement ends; the draw takes taps again.
    EXPECT_TRUE(waitFor([this] { return cardOver(draw()) == nullptr; }));
    EXPECT_TRUE(canPress("box_menu"));
}

INSTANTIATE_TEST_SUITE_P(Prizes, EveryPrize, ::testing::Range(1, 9), [](const ::testing::TestParamInfo<int>& info) {
    return "prize" + std::to_string(info.param);
});

TEST_F(LuckyDraw, SecondDrawOfTheDayIsPaidAndExactlyFiveIsEnough) {
    openDraw(0, 1);
    drawFor(6);  // a free refresh: the balance stays 0
    ASSERT_EQ(currency(), 0);
    ASSERT_TRUE(waitFor([this] { return cardOver(draw()) == nullptr; }));
    progress()->setNumBombs(5);
    drawFor(7);
    EXPECT_EQ(currency(), 0);
    EXPECT_EQ(progress()->getItemDrawed(), 7);
}

// What the tag under the button shows (the price or the free words), as drawn.
float tagOpacity(Rolllayer* draw, const char* bone) {
    return draw->getDrawArmature()->getBone(bone)->getCascadedOpacity();
}

TEST_F(LuckyDraw, FreshInstallDrawsFreeAndSaysSo) {
    openDraw(3, -1);
    // No day change stored yet: the button draws for free, and the look says the same.
    EXPECT_EQ(draw()->getDrawArmature()->getAnimation()->getCurrentMovementID(), "draw2");
    EXPECT_EQ(draw()->priceShown(), "free");
    drawFor(5);
    EXPECT_EQ(currency(), 3 + 5);
    EXPECT_EQ(draw()->priceShown(), "paid");
}

TEST_F(LuckyDraw, ThePriceTagStaysThroughEverySpinOfAPaidDraw) {
    openDraw(20, 1);
    wait(1.f);
    EXPECT_EQ(draw()->priceShown(), "free");
    EXPECT_GT(tagOpacity(draw(), "free_word"), 0.9f);
    EXPECT_EQ(tagOpacity(draw(), "price_tag"), 0.f);
    drawFor(6);
    // From now on every draw is paid, and the tag shows the price whatever movement plays.
    for (int paid = 0; paid < 2; ++paid) {
        EXPECT_EQ(draw()->priceShown(), "paid");
        EXPECT_GT(tagOpacity(draw(), "price_tag"), 0.9f);
        EXPECT_EQ(tagOpacity(draw(), "free_word"), 0.f);
        ASSERT_TRUE(waitFor([this] { return cardOver(draw()) == nullptr; }));
        srand48(seedForPrize(8));
        press("box_menu");
        wait(1.f);
        EXPECT_EQ(draw()->priceShown(), "paid") << "while the slots run";
        EXPECT_GT(tagOpacity(draw(), "price_tag"), 0.9f);
        ASSERT_TRUE(waitFor([this] { return !draw()->isSpinning(); }, 20.f));
    }
}

TEST_F(LuckyDraw, TooLittleCurrencyOpensTheShopAndChargesNothing) {
    openDraw(4, 0);
    press("box_menu");
    EXPECT_FALSE(draw()->isSpinning());
    EXPECT_EQ(currency(), 4);
    ASSERT_NE(shopOver(draw()), nullptr);
    EXPECT_EQ(store()->getIntegerForKey("itemLabel", 0), 2);

    // The shop's close button is reachable although the draw's buttons come first in the
    // touch order; closing it leaves the draw as it was.
    ASSERT_TRUE(waitFor([this] { return shopOver(draw()) && shopOver(draw())->getMenu(); }));
    press("btn_back");
    frames(1);
    EXPECT_EQ(shopOver(draw()), nullptr);
    EXPECT_NE(draw(), nullptr);
    EXPECT_TRUE(canPress("box_menu"));
}

TEST_F(LuckyDraw, AfterAWatchedAdTheDrawButtonDoesNothingForAPoorPlayer) {
    openDraw(4, 0);
    progress()->setAwardWatched(1);
    press("box_menu");
    frames(1);
    EXPECT_FALSE(draw()->isSpinning());
    EXPECT_EQ(shopOver(draw()), nullptr);
    EXPECT_EQ(currency(), 4);
}

TEST_F(LuckyDraw, NeitherButtonReactsWhileTheSlotsRun) {
    openDraw(20, 0);
    srand48(seedForPrize(8));
    press("box_menu");
    EXPECT_EQ(currency(), 15);
    frames(30);
    ASSERT_TRUE(draw()->isSpinning());
    EXPECT_FALSE(canPress("box_menu"));
    EXPECT_FALSE(canPress("btn_back"));
    EXPECT_FALSE(draw()->getMenu()->isEnabled());
    ASSERT_TRUE(waitFor([this] { return !draw()->isSpinning(); }, 20.f));
    EXPECT_EQ(currency(), 15);
    EXPECT_EQ(progress()->getNumPaintLeft(), 3);
}

// The press decides, charges and gives the prize; the spin only shows it. Leaving during
// the spin (a scene change, or a phone ending the backgrounded game) loses nothing, and the
// day's free draw is not handed out twice.
class LeavingMidSpin : public LuckyDraw, public ::testing::WithParamInterface<bool> {};

TEST_P(LeavingMidSpin, KeepsWhatThePressDecided) {
    const bool free = GetParam();
    const int balanceAfter = 20 - (free ? 0 : Rolllayer::kPrice) + 99;
    openDraw(20, free ? 1 : 0);
    srand48(seedForPrize(1));
    press("box_menu");
    EXPECT_EQ(currency(), balanceAfter);
    EXPECT_EQ(store()->getIntegerForKey("isFirstDraw", -1), 0);
    frames(30);
    returnToMenu();
    frames(600);
    EXPECT_EQ(currency(), balanceAfter);
    EXPECT_EQ(store()->getIntegerForKey("isFirstDraw", -1), 0);
}

INSTANTIATE_TEST_SUITE_P(FreeOrPaid, LeavingMidSpin, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Free" : "Paid"; });

TEST_F(LuckyDraw, CloseEmptiesThePopupInPlace) {
    openDraw(20, 0);
    Rolllayer* roll = draw();
    press("btn_back");
    frames(1);
    EXPECT_EQ(draw(), nullptr);
    EXPECT_FALSE(roll->isPopupOpen());
    EXPECT_EQ(roll->getParent(), menu());
    EXPECT_TRUE(roll->getChildren().empty());
    EXPECT_NE(menu(), nullptr);
    // The menu takes taps again.
    press("btn_box_gift");
    EXPECT_NE(draw(), nullptr);
}
