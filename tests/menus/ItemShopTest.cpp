// The item shop and the rewarded ad: from the menu (award card) and from the continue
// offer (restart at once, or back to the menu).
#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Scene.h"
#include "game/classic/GameSceneLayer.h"
#include "game/classic/Gameoverlayer.h"
#include "game/menus/Buylayer.h"
#include "game/menus/MainSceneLayer.h"
#include "game/menus/ScenePrompt.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/ScreenRoles.h"
#include "tests/menus/MenuSession.h"

namespace {
ScenePrompt* cardOnScene() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* card = dynamic_cast<ScenePrompt*>(child)) return card;
    return nullptr;
}
}  // namespace

class ItemShop : public MenuSession {
protected:
    void openFromMenu(int currency) {
        returningPlayer(currency);
        storeInt("lasttimeinday", kToday);
        storeBool("isNewGiftPopup", true);
        boot();
        press("btn_box_shop");
        ASSERT_EQ(popupNames(), std::vector<std::string>{"Buylayer"});
        ASSERT_TRUE(waitFor([this] { return canPress("btn_back_1"); }));
    }
    ViveRazeManager* progress() { return getViveRazeManager(); }
};

TEST_F(ItemShop, WatchedAdFromTheMenuPaysFiftyOnceAndShowsTheAdFace) {
    openFromMenu(10);
    EXPECT_EQ(store()->getIntegerForKey("itemLabel", 0), 5);
    EXPECT_TRUE(store()->getBoolForKey("isBuyOver", false));
    // The last draw's prize must not leak onto the ad's card.
    progress()->setItemDrawed(8);
    press("btn_back_1");
    press("btn_back_1");
    EXPECT_EQ(hostCallCount("showAwardAd"), 2);
    adSucceeds();
    adSucceeds();
    frames(1);
    // Both callbacks paid, but only one outcome reached the shop; the card lies over the menu.
    EXPECT_EQ(currency(), 110);
    EXPECT_EQ(popupNames(), std::vector<std::string>{"ScenePrompt"});
    EXPECT_EQ(progress()->getisAdFinished(), 0);
    EXPECT_TRUE(store()->getBoolForKey("isBuyOver", false));
    EXPECT_EQ(progress()->getisDrawOrNot(), 3);
    ScenePrompt* card = cardOnScene();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitFor([card] { return card->getCard()->getAnimation()->getCurrentMovementID() != "close2"; }));
    EXPECT_EQ(card->getCard()->getAnimation()->getCurrentMovementID(), "open2");
    EXPECT_TRUE(waitFor([] { return cardOnScene() == nullptr; }));
    EXPECT_EQ(currency(), 110);

    // One ad per visit: the shop button does nothing until the menu is built again.
    press("btn_box_shop");
    frames(1);
    EXPECT_TRUE(popupNames().empty());
    returnToMenu();
    EXPECT_EQ(progress()->getAwardWatched(), 0);
    press("btn_box_shop");
    EXPECT_EQ(popupNames(), std::vector<std::string>{"Buylayer"});
}

TEST_F(ItemShop, FailedAdFromTheMenuClosesInPlaceAndGrantsNothing) {
    openFromMenu(10);
    Buylayer* shop = shopOver(menu());
    press("btn_back_1");
    adFails();
    frames(1);
    EXPECT_EQ(currency(), 10);
    EXPECT_TRUE(popupNames().empty());
    EXPECT_EQ(cardOnScene(), nullptr);
    // Emptied in place: still attached, no children, no per-frame check.
    EXPECT_EQ(shop->getParent(), menu());
    EXPECT_TRUE(shop->getChildren().empty());
    EXPECT_FALSE(shop->isChecking());
    // A late success reaches no shop but still pays.
    adSucceeds();
    frames(2);
    EXPECT_EQ(currency(), 60);
    EXPECT_EQ(cardOnScene(), nullptr);
}

TEST_F(ItemShop, SwallowsTouchesAndIgnoresTheBackKey) {
    openFromMenu(10);
    press("btn_main_start_bg");
    press("box_help");
    back();
    frames(2);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(popupNames(), std::vector<std::string>{"Buylayer"});
    press("btn_back");
    frames(1);
    EXPECT_TRUE(popupNames().empty());
}

TEST_F(ItemShop, OutcomeBeforeTheShopOpensIsDropped) {
    returningPlayer(10);
    storeInt("lasttimeinday", kToday);
    storeBool("isNewGiftPopup", true);
    boot();
    adSucceeds();
    frames(1);
    EXPECT_EQ(currency(), 60);
    progress()->setAwardWatched(0);  // as if a new screen had been built
    press("btn_box_shop");
    ASSERT_TRUE(waitFor([this] { return canPress("btn_back_1"); }));
    frames(10);
    EXPECT_EQ(popupNames(), std::vector<std::string>{"Buylayer"});
    EXPECT_EQ(cardOnScene(), nullptr);
}

// The continue offer over a lost classic level, with less than the 5 it costs.
class ShopFromContinue : public ItemShop {
protected:
    void SetUp() override {
        ItemShop::SetUp();
        returningPlayer(3);
        storeInt("lasttimeinday", kToday);
        storeBool("isNewGiftPopup", true);
        // A level begun at 1200 and played on to 1350 (a save never scores below its start).
        storeInt("LevelStartScore", 1200);
        storeInt("curScore", 1350);
        boot();
        press("btn_main_start_bg");
        frames(1);
        ASSERT_TRUE(waitFor([this] { return classic() && classic()->isCompleted(); }));
        progress()->setScore(1350);
        classic()->addChild(Gameoverlayer::create(), 4);
        ASSERT_TRUE(waitFor([this] { return canPress("btn_back_1"); }));
        press("btn_back_1");
        ASSERT_NE(shopOver(classic()), nullptr);
        ASSERT_EQ(store()->getIntegerForKey("itemLabel", 0), 1);
        ASSERT_TRUE(waitFor([this] { return shopOver(classic())->getMenu() != nullptr; }));
    }
    GameSceneLayer* classic() const { return dynamic_cast<GameSceneLayer*>(currentScreen()); }
};

TEST_F(ShopFromContinue, WatchedAdRestartsTheLevelAndPaysTheContinue) {
    GameSceneLayer* lost = classic();
    press("btn_back_1");
    adSucceeds();
    frames(2);
    ASSERT_NE(classic(), nullptr);
    EXPECT_NE(classic(), lost);
    EXPECT_EQ(currency(), 3 + 50 - 5);
    EXPECT_EQ(progress()->getScore(), 1200);
    // Saved with the reward and the price: the level again from its start.
    EXPECT_TRUE(store()->getBoolForKey("continue", false));
    EXPECT_EQ(store()->getIntegerForKey("curScore"), 1200);
    EXPECT_FALSE(progress()->getGameoverlayerEnabled());
    EXPECT_EQ(cardOnScene(), nullptr);
}

class ShopFromContinueDeclined : public ShopFromContinue, public ::testing::WithParamInterface<bool> {};

TEST_P(ShopFromContinueDeclined, GoesToTheMenuNotBackToTheOffer) {
    if (GetParam()) {
        press("btn_back");
    } else {
        press("btn_back_1");
        adFails();
    }
    frames(2);
    EXPECT_NE(menu(), nullptr);
    EXPECT_EQ(currency(), 3);
    EXPECT_FALSE(progress()->getGameoverlayerEnabled());
}

INSTANTIATE_TEST_SUITE_P(FailedAdOrClose, ShopFromContinueDeclined, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CloseButton" : "FailedAd");
                         });
