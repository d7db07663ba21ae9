// The end of a classic level on screen: the badge and bonus lines, the next level's screen,
// and the continue offer with each of its ways out.
#include <algorithm>

#include "engine/app/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "game/board/Tessel.h"
#include "game/classic/GameSceneLayer.h"
#include "game/classic/Gameoverlayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/TipsTable.h"
#include "game/shell/RunnerHooks.h"
#include "tests/classic/ClassicSession.h"

namespace {
// A red pair on top of a row that alternates yellow and green: one move, then ten pieces
// are left with no move, so no leftover bonus.
const std::vector<std::string> kOneMoveTenLeft = {
    "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
    "0000000000", "0000000000", "0000000000", "1100000000", "2323232323",
};

MenuStandIn* menuOnScreen() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<MenuStandIn*>(scene->getChildren().back()) : nullptr;
}
}  // namespace

class LevelEnd : public ClassicSession {
protected:
    // Plays the one move of the board from the given score; returns the screen it ran on.
    GameSceneLayer* playTheOnlyMove(int startScore, int level = 1) {
        saveBoard(kOneMoveTenLeft, level, startScore);
        boot();
        EXPECT_TRUE(waitUntilPlayable());
        GameSceneLayer* s = screen();
        tapCell(1, 0);
        return s;
    }
    Gameoverlayer* offer() const { return dynamic_cast<Gameoverlayer*>(topPopup()); }
    // Waits for the continue offer and its buttons.
    bool waitForOffer() {
        return waitFor([&] { return offer() != nullptr && canPress("btn_back_1"); }, 10.f);
    }
};

TEST_F(LevelEnd, PassedLevelShowsBadgeAndBonusThenTheNextLevelsScreen) {
    GameSceneLayer* first = playTheOnlyMove(990);
    eng::RefPtr<GameSceneLayer> kept(first);
    ASSERT_TRUE(waitFor([&] { return first->getChildByName("stage_clear") != nullptr; }, 2.f));
    EXPECT_TRUE(first->getEffects().levelPassShown());

    TipsTable tips;
    ASSERT_TRUE(tips.load("en"));
    // The lines count the leftover pieces up while they go; ten left earn no bonus.
    const std::string tenLeft = tips.get("game_scene_left") + "10" + tips.get("game_scene_block");
    ASSERT_TRUE(waitFor([&] { return first->labelFor("bonus1")->getString() == tenLeft; }, 5.f));
    EXPECT_EQ(first->labelFor("bonus2")->getString(),
              tips.get("game_scene_jiang") + "0" + tips.get("game_scene_fen"));
    EXPECT_FALSE(first->isTouchEnabled());

    ASSERT_TRUE(waitFor([&] { return screen() && screen() != first; }, 10.f));
    EXPECT_EQ(first->getParent(), nullptr);
    GameSceneLayer* next = screen();
    EXPECT_TRUE(next->isFreshLevel());
    EXPECT_EQ(getViveRazeManager()->getLevel(), 2);
    // The saved game is level 2 since the settlement, and the new screen dealt its board.
    EXPECT_TRUE(UserDefaultEncrypt::sharedUserDefault()->getBoolForKey("continue", false));
    EXPECT_EQ(getViveRazeManager()->getSavedGame().level, 2);
    EXPECT_EQ(getViveRazeManager()->getSavedGame().score, 1010);
    // The old screen's exit clears the flag after the new one was built; the new one, now on
    // stage, says a game is playing again.
    EXPECT_TRUE(getViveRazeManager()->getIsPlaying());
    ASSERT_TRUE(waitFor([&] { return next->isCompleted(); }));
    EXPECT_EQ(label("stage"), "2");
    EXPECT_EQ(label("target"), "2500");
    EXPECT_EQ(label("score"), "1010");
    EXPECT_TRUE(popupNames().empty());
}

TEST_F(LevelEnd, LostLevelHidesTheBonusAndOffersToContinue) {
    GameSceneLayer* s = playTheOnlyMove(0);
    ASSERT_TRUE(waitFor([&] { return offer() != nullptr; }, 10.f));
    EXPECT_EQ(screen(), s);
    EXPECT_FALSE(s->labelFor("bonus1")->isVisible());
    EXPECT_FALSE(s->getEffects().levelPassShown());
    EXPECT_TRUE(getViveRazeManager()->getGameoverlayerEnabled());
    EXPECT_EQ(popupNames(), std::vector<std::string>{"Gameoverlayer"});
    // Nothing on the offer can be pressed until its panel has come in.
    EXPECT_FALSE(canPress("btn_back_1"));
    ASSERT_TRUE(waitForOffer());
    EXPECT_EQ(offer()->getCountdownLabel()->getString(), "5");
}

TEST_F(LevelEnd, CountdownStopsAtZeroAndTheOfferStays) {
    playTheOnlyMove(0);
    ASSERT_TRUE(waitForOffer());
    wait(3.05f);
    EXPECT_EQ(offer()->getCountdownLabel()->getString(), "2");
    wait(5.f);
    ASSERT_NE(offer(), nullptr);
    EXPECT_EQ(offer()->getCountdownLabel()->getString(), "0");
    EXPECT_LT(offer()->getCountdown(), 0);
}

// Continuing costs 5, whatever is left over; a balance below 5 goes to the shop, or to the
// main menu once a rewarded ad has been watched on this screen.
struct ContinueCase {
    const char* name;
    int balance;
    bool adWatched;
    bool newScreen;
    bool shop;
    bool menu;
    int balanceAfter;
};

class ContinueOffer : public LevelEnd, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ContinueOffer, PaysOrHandsOver) {
    const ContinueCase& c = GetParam();
    GameSceneLayer* lost = playTheOnlyMove(700, 4);
    ASSERT_TRUE(waitForOffer());
    const int best = getViveRazeManager()->getHistoryScore();
    getViveRazeManager()->setNumBombs(c.balance);
    wait(1.05f);
    ASSERT_EQ(lost->getBombNum(), c.balance);
    getViveRazeManager()->setAwardWatched(c.adWatched ? 1 : 0);
    takeHostCalls();

    press("btn_back_1");
    frames(1);

    if (c.newScreen) {
        ASSERT_NE(screen(), nullptr);
        EXPECT_NE(screen(), lost);
        EXPECT_TRUE(screen()->isFreshLevel());
        EXPECT_EQ(getViveRazeManager()->getLevel(), 4);
        EXPECT_EQ(getViveRazeManager()->getScore(), 700) << "back to the score the level began with";
        EXPECT_EQ(getViveRazeManager()->getHistoryScore(), best);
        EXPECT_FALSE(getViveRazeManager()->getGameoverlayerEnabled());
        // Saved with the price paid: the same level from its start, on the deal to come.
        const ClassicSave& saved = getViveRazeManager()->getSavedGame();
        EXPECT_TRUE(saved.inProgress);
        EXPECT_EQ(saved.level, 4);
        EXPECT_EQ(saved.score, 700);
        EXPECT_TRUE(popupNames().empty());
    }
    if (c.shop) {
        EXPECT_EQ(screen(), lost);
        ASSERT_EQ(popupNames(), std::vector<std::string>{"ShopStandIn"});
        EXPECT_EQ(dynamic_cast<ShopStandIn*>(topPopup())->itemLabel, 1);
        EXPECT_TRUE(getViveRazeManager()->getGameoverlayerEnabled()) << "a second offer must not open";
    }
    if (c.menu) {
        EXPECT_NE(menuOnScreen(), nullptr);
        EXPECT_FALSE(getViveRazeManager()->getGameoverlayerEnabled());
    }
    EXPECT_EQ(menuBuilds, c.menu ? 1 : 0);
    EXPECT_EQ(shopBuilds, c.shop ? 1 : 0);
    EXPECT_EQ(getViveRazeManager()->getNumBombs(), c.balanceAfter);
    std::vector<std::string> calls = takeHostCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "hideBannerAd"), calls.end());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContinueOffer,
    ::testing::Values(ContinueCase{"ExactlyFiveLeavesZero", 5, false, true, false, false, 0},
                      ContinueCase{"PlentyPaysFive", 23, false, true, false, false, 18},
                      ContinueCase{"FourOpensTheShop", 4, false, false, true, false, 4},
                      ContinueCase{"FourAfterAnAdGoesToTheMenu", 4, true, false, false, true, 4},
                      ContinueCase{"EnoughIgnoresTheAdFlag", 5, true, true, false, false, 0}),
    [](const ::testing::TestParamInfo<ContinueCase>& info) { return std::string(info.param.name); });

TEST_F(LevelEnd, GivingUpGoesToTheMenuAndTheNextStartIsANewGame) {
    playTheOnlyMove(300, 3);
    ASSERT_TRUE(waitForOffer());
    press("btn_back");
    frames(1);
    EXPECT_NE(menuOnScreen(), nullptr);
    EXPECT_FALSE(getViveRazeManager()->getGameoverlayerEnabled());
    EXPECT_FALSE(UserDefaultEncrypt::sharedUserDefault()->getBoolForKey("continue", true));

    RunnerHooks::startClassic();
    frames(1);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isFreshLevel());
    EXPECT_EQ(getViveRazeManager()->getLevel(), 1);
    EXPECT_EQ(getViveRazeManager()->getScore(), 0);
}

TEST_F(LevelEnd, BackKeyOnTheOfferGivesUp) {
    playTheOnlyMove(0);
    ASSERT_TRUE(waitFor([&] { return offer() != nullptr; }, 10.f));
    // Even before the buttons are there the back key leads out.
    EXPECT_TRUE(back());
    frames(1);
    EXPECT_NE(menuOnScreen(), nullptr);
    EXPECT_EQ(menuBuilds, 1);
}

TEST_F(LevelEnd, TapsUnderTheOfferReachNothing) {
    GameSceneLayer* s = playTheOnlyMove(0);
    ASSERT_TRUE(waitForOffer());
    const int balance = getViveRazeManager()->getNumBombs();
    const std::vector<StarColor> before = [&] {
        std::vector<StarColor> cells;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) cells.push_back(s->getBoard()->getColorIndex(r, c));
        return cells;
    }();
    // Points away from the offer's own buttons: the board, the item bar, the pause button.
    const eng::Rect pause = s->getTopBar()->getBoneBox("box_pause");
    int tapped = 0;
    for (eng::Vec2 p : {s->getBoard()->cellCentre(0, 1), s->getBoard()->cellCentre(5, 5),
                        eng::Vec2{pause.midX(), pause.midY()},
                        eng::Vec2{s->getBottomBar()->getBoneBox("box_bomb").midX(),
                                  s->getBottomBar()->getBoneBox("box_bomb").midY()}}) {
        if (offer()->getMenu()->itemForWorldPoint(p)) continue;
        tap(p);
        ++tapped;
    }
    frames(2);
    EXPECT_GE(tapped, 2);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) EXPECT_EQ(s->getBoard()->getColorIndex(r, c), before[r * 10 + c]);
    EXPECT_EQ(s->getItemBar().armedName(), "none");
    EXPECT_EQ(getViveRazeManager()->getNumBombs(), balance);
    EXPECT_EQ(popupNames(), std::vector<std::string>{"Gameoverlayer"});
}

// One modal popup at a time over the board: a level lost while the pause popup is open
// offers the continue only once the pause has gone, so the pause's buttons never answer
// beneath the offer.
TEST_F(LevelEnd, TheContinueOfferWaitsWhileThePausePopupIsOpen) {
    GameSceneLayer* s = playTheOnlyMove(0);
    s->pauseCallback();
    ASSERT_EQ(popupNames(), std::vector<std::string>{"Pauselayer"});
    frames(8 * 60);
    EXPECT_EQ(popupNames(), std::vector<std::string>{"Pauselayer"}) << "no offer over the pause";
    ASSERT_TRUE(waitFor([&] { return canPress("box_goon_game"); }, 2.f));
    press("box_goon_game");
    ASSERT_TRUE(waitForOffer());
    EXPECT_EQ(popupNames(), std::vector<std::string>{"Gameoverlayer"});
}
