// The result screen: what a score pays, stored at once and shown slot by slot, the buttons
// once the last slot has played, and where each of them leads.
#include <tuple>

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Label.h"
#include "game/analytics/lmDataVector.h"
#include "game/modes/GameSceneStep.h"
#include "game/modes/GameSceneTime.h"
#include "game/modes/Resultlayer.h"
#include "game/modes/TesselStep.h"
#include "game/modes/TesselTime.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/StateDump.h"
#include "tests/modes/ModeSession.h"

namespace {

// Fixture for the result screen. The game is not played: its mode, score and balance are written
// into the progress manager, then the screen is opened on them.
class Result : public ModeSession {
protected:
    // The result of a game of the mode that scored `score`, over a balance of `balance`.
    void showResult(GameClass gameClass, int score, int balance = 7) {
        bootMenu();
        ViveRazeManager* progress = getViveRazeManager();
        progress->setNumBombs(balance);
        progress->setGameclass(gameClass);
        progress->setGameclassscore(score);
        // The balance, mode and score must be set before this call, because the payout is worked
        // out and stored while the screen is being built.
        eng::Director::instance().replaceScene(Resultlayer::scene());
        frames(1);
        ASSERT_NE(result(), nullptr);
    }
    // The balance as the label shows it, which trails the stored one while slots play: a score of
    // 10000 stores 17 at once, yet the label starts at 7.
    std::string currencyShown() const { return result()->getCurrencyLabel()->getString(); }
};

// A score and the units it must pay: whole thousands, capped at ten, so 9999 pays 9 and 250000
// pays 10.
struct PayCase {
    int score;
    int rewards;
};

class Payout : public Result, public ::testing::WithParamInterface<PayCase> {};

TEST_P(Payout, StoresAUnitPerThousandUpToTenAtOnceAndShowsThemOneByOne) {
    const PayCase& c = GetParam();
    showResult(TesselStep::kGameClass, c.score);
    EXPECT_EQ(result()->getRewardCount(), c.rewards);
    // Stored the moment the screen was built: leaving now would lose nothing.
    EXPECT_EQ(UserDefaultEncrypt::sharedUserDefault()->getIntegerForKey("numBombs", -1), 7 + c.rewards);
    // And recorded for the collection server as a 30-move payout (id 4).
    const Json::Value coins = lmDataVector::sharedlmDataVector()->get_coins_info();
    // A game that pays nothing leaves no record at all: the value is null, not an entry with a
    // count of zero.
    if (c.rewards == 0) {
        EXPECT_TRUE(coins.isNull());
    } else {
        // The payout is one record whatever its size: ten units give a single entry whose num is
        // "10", not ten entries.
        ASSERT_EQ(coins.size(), 1u);
        EXPECT_EQ(coins[0]["id"].asString(), "4");
        EXPECT_EQ(coins[0]["num"].asString(), std::to_string(c.rewards));
    }
    EXPECT_EQ(result()->getScoreLabel()->getString(), std::to_string(c.score));
    // The label still holds the balance from before the payout, although the store already has the
    // sum and the first slot is up.
    EXPECT_EQ(currencyShown(), "7");
    // With no slot to play, the buttons work from the first frame and the loop below has nothing
    // to follow.
    if (c.rewards == 0) {
        EXPECT_TRUE(result()->buttonsEnabled());
        return;
    }
    EXPECT_EQ(result()->getRewardsShown(), 1);
    EXPECT_FALSE(result()->buttonsEnabled());
    EXPECT_FALSE(canPress("btn_back_2"));
    // One slot per second; the balance shown counts them in within half a second.
    int shown = 1;
    // Samples come twice per slot, so two in a row may see the same count. At each one the label
    // must match the slots shown: with three up it reads 10.
    while (!result()->buttonsEnabled()) {
        wait(0.5f);
        ASSERT_LE(result()->getRewardsShown(), c.rewards);
        EXPECT_EQ(currencyShown(), std::to_string(7 + result()->getRewardsShown()));
        shown = result()->getRewardsShown();
        ASSERT_LT(result()->getRewardsShown(), 11);
        if (shown == c.rewards) {
            // After the last slot the buttons get 1.5 seconds to come on, which ends the loop. If
            // they stay off, the assertion leaves the test instead of looping for ever.
            ASSERT_TRUE(waitFor([&] { return result()->buttonsEnabled(); }, 1.5f));
        }
    }
    // Falls short if the buttons came on before the last slot had been shown.
    EXPECT_EQ(shown, c.rewards);
    // Showing the slots must not pay a second time: the balance is still what was stored when the
    // screen was built.
    EXPECT_EQ(getViveRazeManager()->getNumBombs(), 7 + c.rewards);
    EXPECT_TRUE(canPress("btn_back_2"));
}

// Scores on both sides of the first unit and of the cap, and one far above it. The score names the
// case, so each must appear only once.
INSTANTIATE_TEST_SUITE_P(Scores, Payout,
                         ::testing::Values(PayCase{999, 0}, PayCase{1000, 1}, PayCase{9999, 9}, PayCase{10000, 10},
                                           PayCase{250000, 10}),
                         [](const ::testing::TestParamInfo<PayCase>& i) { return std::to_string(i.param.score); });

// The title is the movement the panel's animation must be playing, and also names the case; the
// screen is the class name expected after the replay button.
struct ReplayCase {
    GameClass gameClass;
    const char* title;
    const char* screen;
};

class Replay : public Result, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(Replay, PlaysTheSameModeAgainFromNothing) {
    const ReplayCase& c = GetParam();
    // A score of 500 is below the first thousand and pays nothing, so the buttons can be pressed
    // without waiting for slots.
    showResult(c.gameClass, 500);
    EXPECT_EQ(result()->getPanel()->getAnimation()->getCurrentMovementID(), c.title);
    // Cleared first, so that finding it true afterwards proves the button set it; the read
    // defaults to false, so a missing key fails too.
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isFirstTime", false);
    press("btn_back_2");
    frames(1);
    EXPECT_EQ(StateDump::className(currentScreen()), c.screen);
    EXPECT_TRUE(UserDefaultEncrypt::sharedUserDefault()->getBoolForKey("isFirstTime", false));
    ASSERT_TRUE(waitUntilPlayable());
    EXPECT_EQ(getViveRazeManager()->getGameclassscore(), 0);
    EXPECT_EQ(getViveRazeManager()->getGameclass(), c.gameClass);
}

INSTANTIATE_TEST_SUITE_P(Modes, Replay,
                         ::testing::Values(ReplayCase{TesselTime::kGameClass, "timemode", "GameSceneTime"},
                                           ReplayCase{TesselStep::kGameClass, "stepmode", "GameSceneStep"}),
                         [](const ::testing::TestParamInfo<ReplayCase>& i) { return std::string(i.param.title); });

TEST_F(Result, TheShopOpensOverItUnlessAnAdHasAnsweredAndTheBackKeyDoesNothing) {
    showResult(TesselTime::kGameClass, 100);
    EXPECT_FALSE(back());
    frames(1);
    EXPECT_NE(result(), nullptr);
    // While this flag is 1 the button opens nothing. With it back at 0, the same press brings up
    // the shop.
    getViveRazeManager()->setAwardWatched(1);
    press("btn_add");
    frames(1);
    EXPECT_TRUE(popupsOver(result()).empty());
    getViveRazeManager()->setAwardWatched(0);
    press("btn_add");
    frames(1);
    EXPECT_EQ(popupsOver(result()), std::vector<std::string>{"Buylayer"});
    EXPECT_EQ(UserDefaultEncrypt::sharedUserDefault()->getIntegerForKey("itemLabel", -1), 5);
}

TEST_F(Result, ReturnLeadsToTheMainMenuAndLeavingClearsTheContinueFlag) {
    showResult(TesselStep::kGameClass, 100);
    // Raised only once the result screen is up, so it is leaving the screen, not building it, that
    // has to clear it.
    getViveRazeManager()->setGameoverlayerEnabled(true);
    press("btn_back_3");
    frames(1);
    EXPECT_EQ(StateDump::className(currentScreen()), "MainSceneLayer");
    EXPECT_FALSE(getViveRazeManager()->getGameoverlayerEnabled());
}

TEST_F(Result, OnlyOneResultScreenComesWhateverTheBoardAsks) {
    boot("step");
    ASSERT_TRUE(waitUntilPlayable());
    // Kept alive past its own replacement, as a board still running its last frame would be.
    eng::RefPtr<GameSceneStep> step(dynamic_cast<GameSceneStep*>(screen()));
    ASSERT_TRUE(step);
    // Two requests within one frame, before the scene has changed; the third comes after the
    // change, from the board kept alive. The same pointer at the end shows that neither extra
    // request replaced the screen.
    step->gotoResultLayer();
    step->gotoResultLayer();
    frames(1);
    Resultlayer* first = result();
    ASSERT_NE(first, nullptr);
    step->gotoResultLayer();
    frames(1);
    EXPECT_EQ(result(), first);
}

}  // namespace

// The best score and the new-best line: a game that beat the best it started with says so,
// a tie does not, and without that best the screen goes by the stored one; the dump tells.
class ResultBestLine : public Result, public ::testing::WithParamInterface<std::tuple<int, int, int, bool>> {};

TEST_P(ResultBestLine, ShowsTheBestAndANewBestOnlyForARecord) {
    const auto [score, storedBest, bestBefore, newBest] = GetParam();
    // Sets up by hand instead of through showResult, which has no way to pass the best from before
    // the game.
    bootMenu();
    ViveRazeManager* progress = getViveRazeManager();
    // The stored best may already include this game: with 5000 scored and 5000 stored, only the
    // earlier best tells a record (4000) from a tie (5000).
    progress->setHistoryTimeScore(storedBest);
    progress->setGameclass(TesselTime::kGameClass);
    progress->setGameclassscore(score);
    eng::Director::instance().replaceScene(Resultlayer::scene(bestBefore));
    frames(1);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->isNewBest(), newBest);
    auto* best = dynamic_cast<eng::Label*>(result()->getChildByName("best"));
    ASSERT_NE(best, nullptr);
    // Only the number is searched for, so the words around it may differ.
    EXPECT_NE(best->getString().find(std::to_string(storedBest)), std::string::npos) << best->getString();
    EXPECT_EQ(result()->getChildByName("newBest") != nullptr, newBest);
    EXPECT_NE(result()->getChildByName("slotsHint"), nullptr);
    const Json::Value dump = StateDump::instance().build(false)["result"];
    EXPECT_EQ(dump["best"].asInt(), storedBest);
    EXPECT_EQ(dump["newBest"].asBool(), newBest);
}

// With the earlier best unknown, equalling the stored one counts as a record: 5000 against 5000
// does, 3000 does not. With it known, equalling it is a tie, and so is 0 against 0.
INSTANTIATE_TEST_SUITE_P(Records, ResultBestLine,
                         ::testing::Values(std::make_tuple(5000, 5000, 4000, true),  // beaten, already stored
                                           std::make_tuple(5000, 5000, 5000, false),  // a tie is no record
                                           std::make_tuple(3000, 5000, 5000, false),
                                           std::make_tuple(0, 0, 0, false),
                                           std::make_tuple(5000, 5000, Resultlayer::kBestUnknown, true),
                                           std::make_tuple(3000, 5000, Resultlayer::kBestUnknown, false)));
