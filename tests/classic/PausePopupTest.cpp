// The pause popup over a live classic screen: going on, restarting, leaving to the menu,
// the back key, and taps that must not reach the board.
#include <algorithm>

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "game/board/Tessel.h"
#include "game/classic/GameSceneLayer.h"
#include "game/classic/Pauselayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/RunnerHooks.h"
#include "tests/classic/ClassicSession.h"

// Puts a resumed level 4 game one move further on, records its score and cells, and presses pause,
// so that each test begins with the popup just opened and a position to compare with. The panel's
// buttons arrive later than the popup itself, so a test that uses one waits for them first,
// presses, and runs a frame before it looks at the result. The outcomes told apart are the same
// screen going on, a new screen, and the menu on top.
class Pausing : public ClassicSession {
protected:
    void SetUp() override {
        ClassicSession::SetUp();
        saveBoard(boards::kRich, 4, 6000);
        boot();
        // A failed assertion here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs with played still null.
        ASSERT_TRUE(waitUntilPlayable());
        // A move first, so there is something to keep or lose.
        tapCell(0, 0);
        ASSERT_TRUE(waitUntilPlayable());
        scoreBefore = getViveRazeManager()->getScore();
        cellsBefore = cells();
        played = screen();
        // Drops the host calls made while the level started, so the tests see those from the pause
        // press onwards.
        takeHostCalls();
        press("box_pause");
    }
    // Row by row, so cell (2, 3) is element 23. It needs a board: after a restart, wait for one
    // before calling this.
    std::vector<StarColor> cells() const {
        std::vector<StarColor> out;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) out.push_back(board()->getColorIndex(r, c));
        return out;
    }
    // Null when the top popup is of another type, which lets tests assert on it.
    Pauselayer* pause() const { return dynamic_cast<Pauselayer*>(topPopup()); }
    // One button stands for the whole panel here; tests go on to press the others after this wait.
    bool waitForButtons() { return waitFor([&] { return canPress("btn_back_3"); }, 3.f); }
    bool menuShown() const {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        // The emptiness check comes first because back() on an empty list is undefined.
        return scene && !scene->getChildren().empty() &&
               dynamic_cast<MenuStandIn*>(scene->getChildren().back()) != nullptr;
    }

    int scoreBefore = 0;
    std::vector<StarColor> cellsBefore;
    // Only compared by address, never dereferenced, since a test may replace the screen.
    GameSceneLayer* played = nullptr;
};

TEST_F(Pausing, OpensOverTheScreenWithAdsAndSwallowsTouches) {
    ASSERT_NE(pause(), nullptr);
    EXPECT_EQ(popupNames(), std::vector<std::string>{"Pauselayer"});
    EXPECT_TRUE(UserDefaultEncrypt::sharedUserDefault()->getBoolForKey("isBuyOver", false));
    const std::vector<std::string> calls = takeHostCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "showBannerAd"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "showAd"), calls.end());
    // Before the panel is in, no button exists and taps do nothing.
    EXPECT_FALSE(canPress("box_goon_game"));
    tapCell(0, 0);
    tapCell(5, 5);
    ASSERT_TRUE(waitForButtons());
    // Once the buttons are there, taps beside them still reach nothing.
    int tapped = 0;
    // Four columns in each of ten rows give 40 points, less those that fall on a button.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; c += 3) {
            const eng::Vec2 p = board()->cellCentre(r, c);
            if (pause()->getMenu()->itemForWorldPoint(p)) continue;
            tap(p);
            ++tapped;
        }
    // Keeps the loop from passing without proof, should the buttons cover nearly every point.
    EXPECT_GT(tapped, 10);
    // Gives a late reaction to the taps time to show before the board is compared.
    frames(30);
    ASSERT_NE(pause(), nullptr);
    EXPECT_EQ(cells(), cellsBefore);
    EXPECT_TRUE(board()->getSelectStars().empty());
    ASSERT_EQ(pause()->getArmatures().size(), 3u);
    EXPECT_EQ(pause()->getArmatures()[1]->getArmatureName(), "arma_gift");
}

TEST_F(Pausing, BothGoOnButtonsReturnToTheSameGame) {
    for (const char* button : {"box_goon_game", "btn_back"}) {
        ASSERT_TRUE(waitForButtons()) << button;
        press(button);
        frames(1);
        EXPECT_TRUE(popupNames().empty()) << button;
        EXPECT_EQ(screen(), played);
        EXPECT_EQ(cells(), cellsBefore);
        EXPECT_EQ(getViveRazeManager()->getScore(), scoreBefore);
        const std::vector<std::string> calls = takeHostCalls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "hideBannerAd"), calls.end());
        tapCell(0, 5);
        EXPECT_FALSE(board()->getSelectStars().empty()) << "play goes on after " << button;
        ASSERT_TRUE(waitUntilPlayable());
        // The move just played changed the board, so the second button needs a new baseline and
        // the popup opened again.
        cellsBefore = cells();
        scoreBefore = getViveRazeManager()->getScore();
        press("box_pause");
    }
}

TEST_F(Pausing, RestartBeginsLevelOneFromNothing) {
    ASSERT_TRUE(waitForButtons());
    press("btn_back_2");
    frames(1);
    ASSERT_NE(screen(), nullptr);
    EXPECT_NE(screen(), played);
    EXPECT_TRUE(screen()->isFreshLevel());
    EXPECT_EQ(getViveRazeManager()->getLevel(), 1);
    EXPECT_EQ(getViveRazeManager()->getScore(), 0);
    EXPECT_TRUE(UserDefaultEncrypt::sharedUserDefault()->getBoolForKey("isFirstTime", false));
    ASSERT_TRUE(waitFor([&] { return screen()->isCompleted(); }));
    EXPECT_EQ(label("stage"), "1");
    EXPECT_EQ(label("score"), "0");
    // The deal follows the bar's arrival by about 3 s, hence the longer limit.
    ASSERT_TRUE(waitFor([&] { return board() != nullptr; }, 4.f));
    EXPECT_NE(cells(), cellsBefore) << "a new board is dealt";
}

TEST_F(Pausing, MainMenuSavesAndTheNextStartResumesTheSameBoard) {
    ASSERT_TRUE(waitForButtons());
    press("btn_back_3");
    frames(1);
    EXPECT_TRUE(menuShown());
    EXPECT_EQ(menuBuilds, 1);
    EXPECT_TRUE(UserDefaultEncrypt::sharedUserDefault()->getBoolForKey("continue", false));
    // The default of -1 tells a missing key from a saved score.
    EXPECT_EQ(UserDefaultEncrypt::sharedUserDefault()->getIntegerForKey("curScore", -1), scoreBefore);

    RunnerHooks::startClassic();
    frames(1);
    ASSERT_NE(screen(), nullptr);
    EXPECT_FALSE(screen()->isFreshLevel());
    EXPECT_EQ(getViveRazeManager()->getLevel(), 4);
    EXPECT_EQ(getViveRazeManager()->getScore(), scoreBefore);
    EXPECT_EQ(cells(), cellsBefore);
}

TEST_F(Pausing, BackKeyLeavesToTheMenuInsteadOfClosing) {
    ASSERT_NE(pause(), nullptr);
    // No wait for the buttons: the key has to work while the panel is still coming in.
    EXPECT_TRUE(back());
    frames(1);
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(UserDefaultEncrypt::sharedUserDefault()->getBoolForKey("continue", false));
}
