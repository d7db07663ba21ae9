// Where each destination of the navigator leads: the game's own navigator to the screen this
// build has for it, the base one nowhere (it logs and the player stays where they are).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/Navigator.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/StateDump.h"
#include "tests/support/InProcessGame.h"

namespace {

class Navigation : public InProcessGame {
protected:
    Navigation() : InProcessGame("navigation-test", 5.f) {}

    void SetUp() override {
        InProcessGame::SetUp();
        launch("en");
        frames(1);
        listener_ = eng::addLogListener([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        eng::removeLogListener(listener_);
        InProcessGame::TearDown();
    }

    static std::string screenName() { return StateDump::className(currentScreen()); }
    static std::vector<std::string> popups() { return popupsOver(currentScreen()); }
    // Opens the classic screen and lets its first frame run.
    void onClassicScreen() {
        ASSERT_TRUE(navigator().classic());
        frames(1);
        ASSERT_EQ(screenName(), "GameSceneLayer");
    }

    std::vector<std::string> log;

private:
    int listener_ = 0;
};

}  // namespace

TEST_F(Navigation, EveryFullScreenDestinationReplacesTheRunningScene) {
    ASSERT_EQ(screenName(), "MainSceneLayer");
    struct Case {
        const char* destination;
        std::function<bool()> go;
        const char* screen;
    } cases[] = {
        {"classic", [] { return navigator().classic(); }, "GameSceneLayer"},
        {"step", [] { return navigator().step(); }, "GameSceneStep"},
        {"time", [] { return navigator().time(); }, "GameSceneTime"},
        {"result", [] { return navigator().result(0); }, "Resultlayer"},
        {"main menu", [] { return navigator().mainMenu(); }, "MainSceneLayer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        eng::Scene* before = eng::Director::instance().getRunningScene();
        ASSERT_TRUE(c.go());
        // The scene changes with the next frame, not inside the caller's own.
        EXPECT_EQ(eng::Director::instance().getRunningScene(), before);
        frames(1);
        EXPECT_EQ(screenName(), c.screen);
    }
}

TEST_F(Navigation, TheClassicDestinationsInPlaceWorkOnTheBoardTheyAreGiven) {
    onClassicScreen();
    eng::Node* finished = currentScreen();

    // The shop over the screen, told who opened it.
    ASSERT_NE(navigator().shop(finished, ShopOpener::Paint), nullptr);
    EXPECT_EQ(popups(), std::vector<std::string>{"Buylayer"});
    EXPECT_EQ(UserDefaultEncrypt::sharedUserDefault()->getIntegerForKey("itemLabel", 0), 3);
    for (eng::Node* popup : openPopups(finished)) popup->removeFromParentAndCleanup(true);

    // The continue offer over the board.
    eng::Node* offer = navigator().continueOffer(finished);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getParent(), finished);
    EXPECT_EQ(offer->getLocalZOrder(), 4);
    offer->removeFromParentAndCleanup(true);

    // The next level's screen takes the finished one's place in the same scene.
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    ASSERT_TRUE(navigator().nextLevel(finished));
    EXPECT_EQ(eng::Director::instance().getRunningScene(), scene);
    EXPECT_EQ(screenName(), "GameSceneLayer");
    EXPECT_NE(currentScreen(), finished);
}

TEST_F(Navigation, AContinuedLevelStartsAgainFromItsStartScore) {
    onClassicScreen();
    ViveRazeManager* progress = getViveRazeManager();
    progress->setLevelStartScore(1200);
    progress->setScore(1750);
    eng::Node* lost = currentScreen();
    ASSERT_TRUE(navigator().continuedLevel());
    frames(1);
    EXPECT_EQ(screenName(), "GameSceneLayer");
    EXPECT_NE(currentScreen(), lost);
    EXPECT_EQ(progress->getScore(), 1200);
}

// Before the game has a navigator of its own (or in a test that leaves one out), every
// destination says so and nothing moves.
TEST_F(Navigation, TheBaseNavigatorGoesNowhereAndSaysSo) {
    Navigator nowhere;
    eng::Node* menu = currentScreen();
    struct Case {
        const char* destination;
        std::function<bool()> go;
        const char* logged;
    } cases[] = {
        {"main menu", [&] { return nowhere.mainMenu(); }, "main menu: not available"},
        {"classic", [&] { return nowhere.classic(); }, "classic game: not available"},
        {"step", [&] { return nowhere.step(); }, "step mode: not available"},
        {"time", [&] { return nowhere.time(); }, "time mode: not available"},
        {"result", [&] { return nowhere.result(0); }, "result screen: not available"},
        {"next level", [&] { return nowhere.nextLevel(menu); }, "next level: not available"},
        {"continue offer", [&] { return nowhere.continueOffer(menu) != nullptr; }, "continue offer: not available"},
        {"continued level", [&] { return nowhere.continuedLevel(); }, "continued level: not available"},
        {"shop", [&] { return nowhere.shop(menu, ShopOpener::Plus) != nullptr; }, "item shop: not available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        log.clear();
        EXPECT_FALSE(c.go());
        frames(1);
        EXPECT_EQ(currentScreen(), menu);
        EXPECT_TRUE(popups().empty());
        EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                [&](const std::string& line) { return line.find(c.logged) != std::string::npos; }));
    }
}
