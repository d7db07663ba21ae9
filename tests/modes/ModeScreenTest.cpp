// The step and time screens in the real game: the HUD before the board, points paid as
// each number lands, the end that waits for the last numbers, touch, the time pause, and
// the classic saved game left alone.
#include "engine/action/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/scene/Label.h"
#include "game/board/Star.h"
#include "game/modes/GameSceneStep.h"
#include "game/modes/GameSceneTime.h"
#include "game/modes/ModeScreen.h"
#include "game/modes/RefillStates.h"
#include "game/modes/Resultlayer.h"
#include "game/modes/TesselStep.h"
#include "game/modes/TesselTime.h"
#include "game/progress/BoardSnapshot.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/StateDump.h"
#include "tests/modes/ModeSession.h"

namespace {

using namespace mode_boards;

// A missing board and a board without a state both come back as nullopt, so a comparison with a
// RefillKind simply fails instead of following a null pointer.
std::optional<RefillKind> kindOf(const RefillBoard* b) { return b ? b->stateKind() : std::nullopt; }

// One row for each mode: the name the start hook takes, the class name StateDump must report, the
// role of the counter's label with the text it opens on, and the store key of that mode's best
// score.
struct StartCase {
    const char* mode;
    const char* screenClass;
    const char* counter;
    const char* counterStart;
    const char* bestKey;
};

class ModeStart : public ModeSession, public ::testing::WithParamInterface<StartCase> {};

// The opening is checked in stages: the HUD completes first with no board and no touch, then the
// board arrives, then touch comes on. The best score is stored and flushed before the boot, so the
// 321 on the label can only have come from the store.
TEST_P(ModeStart, ShowsItsCounterAndBestBeforeTheBoardComesThreeSecondsLater) {
    const StartCase& c = GetParam();
    UserDefaultEncrypt::sharedUserDefault()->setIntegerForKey(c.bestKey, 321);
    flushStore();
    boot(c.mode);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(StateDump::className(screen()), c.screenClass);
    EXPECT_EQ(screen()->getTag(), GameScreen::kTag);
    EXPECT_FALSE(screen()->isTouchEnabled());
    ASSERT_TRUE(waitFor([&] { return screen()->isCompleted(); }, 5.f));
    EXPECT_EQ(board(), nullptr);
    EXPECT_EQ(label(c.counter), c.counterStart);
    EXPECT_EQ(label("score"), "0");
    EXPECT_EQ(label("best"), "321");
    // The counter's label is already being animated at this point, although there is no board yet
    // to count for.
    EXPECT_GT(eng::Director::instance().getActionManager()->numberOfRunningActionsInTarget(screen()->labelFor(c.counter)), 0);
    // The two waits bracket the three seconds, counted from the moment the HUD is complete: still
    // no board at 2.9 s, a board at 3.1 s.
    wait(2.9f);
    EXPECT_EQ(board(), nullptr);
    EXPECT_FALSE(screen()->isTouchEnabled());
    wait(0.2f);
    ASSERT_NE(board(), nullptr);
    // All 10 × 10 cells are filled as soon as the board exists, before touch is allowed.
    EXPECT_EQ(board()->getLeftStarNum(), 100);
    ASSERT_TRUE(waitUntilPlayable());
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeStart,
                         ::testing::Values(StartCase{"step", "GameSceneStep", "moves", "30", "historyStepScore"},
                                           StartCase{"time", "GameSceneTime", "seconds", "60", "historyTimeScore"}),
                         [](const ::testing::TestParamInfo<StartCase>& i) { return std::string(i.param.mode); });

// The pair's two numbers are watched one by one. The first is due at 0.1 + 0.65 = 0.75 s, so the
// label reads 0 at 0.7 s and 5 at 0.8 s; the second has added its 15 by 0.9 s, which makes 20 for
// the pair.
TEST_F(ModeSession, EachPoppedNumberPaysItsPointsWhenItLands) {
    boot("step");
    ASSERT_TRUE(waitUntilPlayable());
    paint(pairAtBottomLeft());
    tapCell(0, 0);
    ASSERT_EQ(kindOf(board()), RefillKind::Eliminate);
    // The first piece pops 0.1 s after the tap, its number lands 0.65 s later.
    wait(0.1f + 0.6f);
    EXPECT_EQ(label("score"), "0");
    wait(0.1f);
    EXPECT_EQ(label("score"), "5");
    // The progress manager's score moves together with the label, at the landing and not at the
    // tap.
    EXPECT_EQ(getViveRazeManager()->getGameclassscore(), 5);
    wait(0.1f);
    EXPECT_EQ(label("score"), "20");
    // Each landing above the best is kept at once.
    EXPECT_EQ(UserDefaultEncrypt::sharedUserDefault()->getIntegerForKey("historyStepScore", -1), 20);
    EXPECT_EQ(label("best"), "20");
}

// The score to expect is 29 pairs at 20 points, 580, plus 500 for the ten purples: 1080 in all.
// Both prices fit 5 × n × n for a group of n. A result screen that opened as soon as the moves ran
// out would miss part of the last 500.
TEST_F(ModeSession, TheResultWaitsForTheLastGroupsNumbersAndPaysTheWholeScore) {
    boot("step");
    // The game starts with 30 moves, so 29 pairs leave exactly one for the purples. playGroup
    // waits for the board before it paints, so no tap falls into the refill of the group before.
    for (int move = 0; move < 29; ++move) playGroup(pairAtBottomLeft());
    // The last group is ten purples, 500 points in numbers that land well after the refill.
    playGroup(purplesAtTheBottom(10));
    ASSERT_EQ(static_cast<TesselStep*>(board())->getMoves(), 0);
    // Read after the last move but before the result screen opens, because the reward is added to
    // the balance there; the check below is for exactly one more than this.
    const int balance = getViveRazeManager()->getNumBombs();
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result()->getScore(), 29 * 20 + 500);
    EXPECT_EQ(result()->getRewardCount(), 1);
    EXPECT_EQ(getViveRazeManager()->getNumBombs(), balance + 1);
    EXPECT_EQ(getViveRazeManager()->getHistoryStepScore(), 29 * 20 + 500);
}

// The first group costs one move, 30 to 29, and the count must still be 29 after the second tap.
TEST_F(ModeSession, ATapWhileNewPiecesGrowReachesNothing) {
    boot("step");
    playGroup(pairAtBottomLeft());
    ASSERT_TRUE(waitFor([&] { return kindOf(board()) == RefillKind::Spawn; }));
    EXPECT_FALSE(screen()->isTouchEnabled());
    // A real group is put under the finger in the middle of the refill. Without it the tap might
    // find nothing to pop, and the unchanged move count would prove nothing.
    paint(pairAtBottomLeft());
    tapCell(0, 0);
    frames(1);
    EXPECT_EQ(static_cast<TesselStep*>(board())->getMoves(), 29);
    ASSERT_TRUE(waitUntilPlayable());
    // Once the board is playable, touch has to stay on in every one of 60 idle frames; a single
    // check could miss a brief drop.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ASSERT_TRUE(screen()->isTouchEnabled()) << "idle frame " << i;
    }
}

// The clock is compared in whole seconds and in its running fraction, so a pause that rounded the
// second up or down would show as well.
TEST_F(ModeSession, ThePauseFreezesTheBoardAndTheCountdownAndGoingOnResumesOnce) {
    boot("time");
    ASSERT_TRUE(waitUntilPlayable());
    wait(1.5f);
    auto* time = static_cast<TesselTime*>(board());
    const int seconds = time->getSeconds();
    const float fraction = time->getSecondFraction();
    press("box_pause");
    ASSERT_TRUE(static_cast<GameSceneTime*>(screen())->isFrozen());
    // The popup's button cannot be pressed until the popup has opened, so this wait comes before
    // the three seconds in which a clock that was still running would be seen to move.
    ASSERT_TRUE(waitFor([&] { return canPress("box_goon_game"); }, 3.f));
    wait(3.f);
    EXPECT_EQ(time->getSeconds(), seconds);
    EXPECT_FLOAT_EQ(time->getSecondFraction(), fraction);
    // Go on and the back key in one frame: the game goes on, and the back key does not
    // also leave it.
    press("box_goon_game");
    back();
    frames(1);
    EXPECT_EQ(StateDump::className(currentScreen()), "GameSceneTime");
    EXPECT_TRUE(popupsOver(currentScreen()).empty());
    EXPECT_FALSE(static_cast<GameSceneTime*>(screen())->isFrozen());
    // One second of play takes exactly one from the count. A clock that had been set going twice
    // would lose more.
    wait(1.f);
    EXPECT_EQ(time->getSeconds(), seconds - 1);
}

// Unlike the pause popup, these two leave the clock running: two seconds under either of them cost
// two seconds of the game.
TEST_F(ModeSession, TheCountdownRunsOnUnderTheColourPickerAndTheShop) {
    boot("time");
    ASSERT_TRUE(waitUntilPlayable());
    auto* time = static_cast<TesselTime*>(board());
    press("box_brush");
    tapCell(4, 4);
    frames(1);
    ASSERT_EQ(popupsOver(currentScreen()), std::vector<std::string>{"Shadelayertime"});
    int before = time->getSeconds();
    wait(2.f);
    EXPECT_EQ(time->getSeconds(), before - 2);
    press("back");
    frames(1);
    ASSERT_TRUE(waitUntilPlayable());
    press("btn_add");
    frames(1);
    ASSERT_EQ(popupsOver(currentScreen()), std::vector<std::string>{"Buylayer"});
    // Read again because the clock also ran while the picker closed and the shop opened.
    before = time->getSeconds();
    wait(2.f);
    EXPECT_EQ(time->getSeconds(), before - 2);
}

// One pair is played first, so that the moves have something to return from: 29 before the
// restart, 30 after it, with the score back at 0.
TEST_F(ModeSession, RestartingFromThePauseBeginsANewGameOfTheSameMode) {
    boot("step");
    playGroup(pairAtBottomLeft());
    ASSERT_TRUE(waitUntilPlayable());
    ASSERT_EQ(static_cast<TesselStep*>(board())->getMoves(), 29);
    press("box_pause");
    ASSERT_TRUE(waitFor([&] { return canPress("btn_back_2"); }, 3.f));
    // Cleared here so that the true found after the restart must have been written by the restart
    // itself.
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isFirstTime", false);
    press("btn_back_2");
    frames(2);
    ASSERT_NE(dynamic_cast<GameSceneStep*>(currentScreen()), nullptr);
    EXPECT_TRUE(UserDefaultEncrypt::sharedUserDefault()->getBoolForKey("isFirstTime", false));
    ASSERT_TRUE(waitUntilPlayable());
    EXPECT_EQ(static_cast<TesselStep*>(board())->getMoves(), 30);
    EXPECT_EQ(getViveRazeManager()->getGameclassscore(), 0);
    EXPECT_EQ(label("score"), "0");
}

// The stored classic game is compared key by key before and after a step game and a time game that
// each use all four items and leave through the pause popup.
TEST_F(ModeSession, BothModesWithEveryItemUsedLeaveTheClassicSavedGameAsItWas) {
    storeBoardSnapshot({"1122334455", "1122334455", "2233445511", "2233445511", "3344551122", "3344551122",
                        "4455112233", "4455112233", "5511223344", "5511223344"});
    UserDefaultEncrypt* store = UserDefaultEncrypt::sharedUserDefault();
    store->setIntegerForKey("curlevel", 4);
    store->setIntegerForKey("curScore", 6100);
    store->setIntegerForKey("LevelStartScore", 5000);
    store->setBoolForKey("isContinue", true);
    store->setBoolForKey("isFirstTime", true);  // not the very first launch, which seeds the store
    for (const char* key : {"NumBombLeft", "NumPaintLeft", "NumRefreshLeft", "NumLightningLeft"})
        store->setIntegerForKey(key, 3);
    flushStore();
    ViveRazeManager::destroyViveRazeManager();
    // Taken after the flush, so the seeded values are what the later reading is compared with.
    const std::vector<std::string> before = classicSave();

    for (const char* mode : {"step", "time"}) {
        // Only the first mode boots the game. The time game starts from the menu the step game
        // returned to, so both run in one launch and draw on the same item counts.
        if (std::string(mode) == "step") boot(mode);
        else ASSERT_TRUE(RunnerHooks::startMode(mode));
        ASSERT_TRUE(waitUntilPlayable()) << mode;
        press("box_bomb");
        tapCell(5, 5);
        ASSERT_TRUE(waitUntilPlayable()) << mode;
        press("box_lightning");
        tapCell(2, 2);
        ASSERT_TRUE(waitUntilPlayable()) << mode;
        press("box_refresh");
        ASSERT_TRUE(waitUntilPlayable()) << mode;
        press("box_brush");
        tapCell(3, 3);
        frames(1);
        ASSERT_FALSE(popupsOver(currentScreen()).empty()) << mode << ": the picker";
        press("yellow");
        // Nothing was painted on this board, so the colour at (3, 3) is not known beforehand, and
        // the picker may still be open after yellow is pressed.
        frames(1);
        if (!popupsOver(currentScreen()).empty()) press("green");  // the piece was yellow already
        frames(2);
        ASSERT_TRUE(waitUntilPlayable()) << mode;
        // Out through the pause popup, which saves progress on its way to the menu.
        press("box_pause");
        ASSERT_TRUE(waitFor([&] { return canPress("btn_back_3"); }, 3.f));
        press("btn_back_3");
        frames(2);
    }
    flushStore();
    EXPECT_EQ(classicSave(), before);
    // Each item was stored as 3 and used once in each mode, so 3 - 2 = 1 is left of each.
    EXPECT_EQ(getViveRazeManager()->getNumBombLeft(), 1);
    EXPECT_EQ(getViveRazeManager()->getNumPaintLeft(), 1);
    EXPECT_EQ(getViveRazeManager()->getNumRefreshLeft(), 1);
    EXPECT_EQ(getViveRazeManager()->getNumLightningLeft(), 1);
}

TEST_F(ModeSession, WithoutTheirArtTheScreensStillPlayAndTheResultStillLeadsOn) {
    bootMenu();
    // The art goes only after the menu is up, so the menu is built normally and the mode and
    // result screens are the ones that must manage without it.
    eng::ArmatureDataManager::instance().removeAll();
    ASSERT_TRUE(RunnerHooks::startMode("step"));
    frames(1);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isCompleted());  // no "up3" to wait for
    ASSERT_TRUE(waitUntilPlayable());
    // The score is set directly instead of being played for. The result screen shows 4 rewards for
    // these 4321 points, as it gave 1 for 1080 in the test above: one for each full thousand in
    // both cases.
    getViveRazeManager()->setGameclassscore(4321);
    ASSERT_TRUE(RunnerHooks::startMode("time"));
    frames(1);
    // A result screen with neither its panel nor its reward slots: the buttons work at once
    // and the back key leads to the menu.
    eng::Director::instance().replaceScene(Resultlayer::scene());
    frames(1);
    ASSERT_NE(result(), nullptr);
    EXPECT_TRUE(result()->buttonsEnabled());
    EXPECT_EQ(result()->getRewardsShown(), 4);
    EXPECT_TRUE(canPress("btn_back_2"));
    back();
    frames(2);
    EXPECT_EQ(StateDump::className(currentScreen()), "MainSceneLayer");
}

}  // namespace
