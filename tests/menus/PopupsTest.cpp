// The daily gift and the help page over the menu.
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuFinder.h"
#include "game/menus/Helplayer.h"
#include "game/menus/MainSceneLayer.h"
#include "game/menus/NewGiftLayer.h"
#include "game/menus/ScenePrompt.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/VisibleRect.h"
#include "tests/menus/MenuSession.h"

class GiftPopup : public MenuSession {
protected:
    // A returning player on a day whose gift is not taken: the popup opens by itself.
    void openGift(int currency = 20) {
        returningPlayer(currency);
        boot();
        ASSERT_EQ(popupNames(), std::vector<std::string>{"NewGiftLayer"});
        ASSERT_TRUE(waitFor([this] { return canPress("btn_back_1"); }));
    }
};

TEST_F(GiftPopup, ClaimPaysFiveOnceClosesOnTheNextFrameAndShowsTheFiveOnTheCard) {
    openGift(20);
    EXPECT_FALSE(store()->getBoolForKey("isNewGiftHave", true));
    const std::vector<eng::MenuItem*> claim = eng::findMenuItemsByName(menu(), "btn_back_1");
    ASSERT_FALSE(claim.empty());
    const eng::Vec2 at = claim.front()->getWorldCenter();
    tap(at);
    // A second tap before the frame that closes the popup must not pay again.
    tap(at);
    EXPECT_EQ(currency(), 25);
    EXPECT_EQ(popupNames(), std::vector<std::string>{"NewGiftLayer"});
    frames(1);
    // The gift popup is gone; the award card turns over to show the 5, like every reward.
    ASSERT_EQ(popupNames(), std::vector<std::string>{"ScenePrompt"});
    EXPECT_EQ(currency(), 25);
    EXPECT_FALSE(store()->getBoolForKey("isNewGiftHave", true));
    EXPECT_TRUE(store()->getBoolForKey("isNewGiftPopup", false));
    EXPECT_TRUE(store()->getBoolForKey("popup_flag_gift", false));
    ScenePrompt* card = nullptr;
    for (eng::Node* child : menu()->getChildren())
        if (auto* c = dynamic_cast<ScenePrompt*>(child)) card = c;
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitFor([card] { return card->getCard()->getAnimation()->getCurrentMovementID() != "close2"; }));
    EXPECT_EQ(card->getCard()->getAnimation()->getCurrentMovementID(), "open5");
    ASSERT_TRUE(waitFor([this] { return popupNames().empty(); }));
    EXPECT_EQ(currency(), 25);
}

class GiftDeclined : public GiftPopup, public ::testing::WithParamInterface<bool> {};

TEST_P(GiftDeclined, GrantsNothingAndKeepsTheOffer) {
    openGift(20);
    if (GetParam()) back();
    else press("btn_back");
    frames(2);
    EXPECT_TRUE(popupNames().empty());
    EXPECT_EQ(currency(), 20);
    EXPECT_FALSE(store()->getBoolForKey("isNewGiftPopup", false));
    // The menu's gift button offers it again.
    press("btn_box_draw");
    frames(1);
    EXPECT_EQ(popupNames(), std::vector<std::string>{"NewGiftLayer"});
}

INSTANTIATE_TEST_SUITE_P(CloseOrBack, GiftDeclined, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "BackKey" : "CloseButton");
                         });

TEST_F(GiftPopup, BackKeyWorksBeforeTheButtonsExistAndTouchesAreSwallowed) {
    returningPlayer(20);
    boot();
    ASSERT_EQ(popupNames(), std::vector<std::string>{"NewGiftLayer"});
    EXPECT_FALSE(canPress("btn_back_1"));
    // A tap on the start button beneath reaches nothing.
    press("btn_main_start_bg");
    frames(2);
    EXPECT_NE(menu(), nullptr);
    EXPECT_TRUE(back());
    frames(1);
    EXPECT_TRUE(popupNames().empty());
}

struct HelpCase {
    const char* language;
    int display;
};

class HelpPage : public MenuSession, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpPage, ShowsTheTipsInTheLanguageAndClosesTwoWays) {
    const HelpCase c = GetParam();
    boot(c.language);
    press("box_help");
    frames(1);
    ASSERT_EQ(popupNames(), std::vector<std::string>{"Helplayer"});
    EXPECT_FALSE(menu()->isTouchEnabled());
    auto* help = dynamic_cast<Helplayer*>(openPopups(menu()).back());
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->getPanel(), nullptr);
    for (const char* bone : {"popup_help_title", "tips1", "tips2", "tips4", "tips5", "tips6", "tips8"}) {
        eng::Bone* b = help->getPanel()->getBone(bone);
        ASSERT_NE(b, nullptr) << bone;
        EXPECT_EQ(b->getDisplayIndex(), c.display) << bone;
    }
    EXPECT_EQ(hostCallCount("showBannerAd"), 1);
    // No close button until the panel has come in; the back key closes at any time.
    EXPECT_FALSE(canPress("btn_back"));
    back();
    frames(1);
    EXPECT_TRUE(popupNames().empty());

    press("box_help");
    ASSERT_TRUE(waitFor([this] { return canPress("btn_back"); }));
    const int hidesBefore = hostCallCount("hideBannerAd");
    press("btn_back");
    frames(1);
    EXPECT_TRUE(popupNames().empty());
    // The close button hides the banner and then does what the back key does.
    EXPECT_EQ(hostCallCount("hideBannerAd"), hidesBefore + 2);
}

// Without its panel the help page still has its close button, under the panel's name.
TEST_F(MenuSession, TheHelpPageWithoutItsPanelStillOffersItsCloseButton) {
    boot();
    eng::ArmatureDataManager::instance().removeAll();
    press("box_help");
    frames(1);
    ASSERT_EQ(popupNames(), std::vector<std::string>{"Helplayer"});
    ASSERT_TRUE(canPress("btn_back"));
    press("btn_back");
    frames(1);
    EXPECT_TRUE(popupNames().empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpPage, ::testing::Values(HelpCase{"zh", 0}, HelpCase{"en", 1}),
                         [](const ::testing::TestParamInfo<HelpCase>& info) {
                             return std::string(info.param.language);
                         });
