// Progress survives launches through the store; the scoring tables and level targets decide
// every level, so their ends are pinned here.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/io/PreferenceFile.h"
#include "game/progress/Md5.h"
#include "game/progress/SaneNumbers.h"
#include "tests/progress/ProgressFixture.h"

namespace {

using ProgressManager = ProgressFixture;

TEST_F(ProgressManager, FirstLaunchSeedsTheStoreWithoutFlushing) {
    ViveRazeManager* p = getViveRazeManager();
    EXPECT_FALSE(p->getIsFirstTime()) << "stays false for the whole first run";
    EXPECT_EQ(p->getNumBombs(), 20);
    EXPECT_EQ(p->getNumBombLeft(), 2);
    EXPECT_EQ(p->getNumPaintLeft(), 2);
    EXPECT_EQ(p->getNumRefreshLeft(), 2);
    EXPECT_EQ(p->getNumLightningLeft(), 1);
    EXPECT_EQ(p->getLevel(), 1);
    EXPECT_EQ(p->getScore(), 0);
    UserDefaultEncrypt& s = store();
    EXPECT_TRUE(s.getBoolForKey("isFirstTime"));
    EXPECT_TRUE(s.getBoolForKey("popuphelp"));
    EXPECT_FALSE(s.getBoolForKey("isContinue", true));
    EXPECT_FALSE(s.getBoolForKey("isNewGiftHave", true));
    EXPECT_FALSE(s.getBoolForKey("isNewGiftPopup", true));
    EXPECT_EQ(s.getIntegerForKey("isEveryPopup", 9), 0);
    EXPECT_EQ(s.getIntegerForKey("NumLightningLeft"), 1);
    EXPECT_FALSE(s.isXMLFileExist()) << "construction never flushes";
    // Construction-time in-memory values.
    EXPECT_TRUE(p->getIntiating());
    EXPECT_TRUE(p->getSoundEnable());
    EXPECT_EQ(p->getGameclass(), GameClass::Time);
    EXPECT_EQ(p->getItemDrawed(), 1);
    EXPECT_EQ(p->getAwardWatched(), 0);
}

namespace {
// The filled cells are chosen for their position: (3, 7) is off the diagonal, so a swap of row and
// column would show, while (0, 0) and (9, 9) are opposite corners of the 10 by 10 board.
ClassicSave levelFourInProgress() {
    ClassicSave game;
    game.level = 4;
    game.score = 7000;
    game.levelStartScore = 6600;
    game.board[3][7] = 5;
    game.board[0][0] = 1;
    game.board[9][9] = 4;
    game.inProgress = true;
    return game;
}
}  // namespace

TEST_F(ProgressManager, SecondLaunchReadsProgressBack) {
    ViveRazeManager* p = getViveRazeManager();
    p->setNumBombs(33);
    p->saveClassicGame(levelFourInProgress());
    p->setHistoryScore(9000);
    p->setAwardWatched(1);
    p->SaveDataToLocal();

    // The pointer has to be taken again, since reboot stands for a new launch. In-memory values
    // start over there, so the progress seen below has come through the store.
    p = reboot();
    EXPECT_TRUE(p->getIsFirstTime());
    EXPECT_EQ(p->getNumBombs(), 33);
    EXPECT_EQ(p->getLevel(), 4);
    EXPECT_EQ(p->getScore(), 7000);
    EXPECT_EQ(p->getLevelStartScore(), 6600);
    EXPECT_EQ(p->getBlockIndex(3, 7), 5);
    // The mirror cell of (3, 7) must stay empty, which shows that saving and loading agree on row
    // before column.
    EXPECT_EQ(p->getBlockIndex(7, 3), 0);
    EXPECT_EQ(p->getBlockIndex(0, 0), 1);
    EXPECT_EQ(p->getBlockIndex(9, 9), 4);
    EXPECT_EQ(p->getHistoryScore(), 9000);
    EXPECT_EQ(p->getAwardWatched(), 0) << "in-memory flags start again every launch";
    EXPECT_EQ(store().getIntegerForKey("3_7"), 5) << "snapshot key is row_col";
    EXPECT_TRUE(p->getSavedGame() == levelFourInProgress());
}

// The score and the level in play move with every pop; a save (a quit, the background, a
// screen going, the exit) writes the saved game, one moment at rest, never a mix of the two.
TEST_F(ProgressManager, SavesWriteTheMomentAtRestNotTheScoreInPlay) {
    ViveRazeManager* p = getViveRazeManager();
    p->saveClassicGame(levelFourInProgress());
    // setScore moves the score in play and leaves the saved game at 7000, so SaveDataToLocal
    // writes 7000 and the extra 125 points are gone after the reboot.
    p->setScore(7125);  // a group half popped
    p->SaveDataToLocal();
    p = reboot();
    EXPECT_EQ(p->getScore(), 7000);
    EXPECT_EQ(p->getLevel(), 4);
    EXPECT_TRUE(p->getSavedGame() == levelFourInProgress());

    // The same rule on the exit path, now with the level moved too: 7125 and level 5 are dropped
    // together, and 7000 at level 4 comes back.
    p->setScore(7125);
    p->setLevel(5);
    shutDown();  // the exit save
    p = getViveRazeManager();
    EXPECT_EQ(p->getScore(), 7000);
    EXPECT_EQ(p->getLevel(), 4);
}

// Saves from before the saved game was one unit hold the same keys: they load as they are.
TEST_F(ProgressManager, AnOlderSaveLoadsAsItsKeysSay) {
    getViveRazeManager();
    shutDown();  // a first launch came before
    UserDefaultEncrypt& s = store();
    // The keys are written after one manager is shut down and before the next is made, because an
    // exit save would put the running manager's own saved game over them.
    s.setIntegerForKey("curlevel", 3);
    s.setIntegerForKey("curScore", 4321);
    s.setIntegerForKey("LevelStartScore", 4000);
    s.setIntegerForKey("2_5", 3);
    s.setBoolForKey("continue", true);
    ViveRazeManager* p = getViveRazeManager();
    const ClassicSave& game = p->getSavedGame();
    EXPECT_EQ(game.level, 3);
    EXPECT_EQ(game.score, 4321);
    EXPECT_EQ(game.levelStartScore, 4000);
    EXPECT_EQ(game.board[2][5], 3);
    EXPECT_TRUE(game.inProgress);
    EXPECT_EQ(p->getScore(), 4321);
    EXPECT_FALSE(p->isDealWaiting());
}

// Levels count from 1. A stored 0 and a missing key both load as 1, and the store itself is
// corrected, not just the value in memory.
TEST_F(ProgressManager, ZeroOrAbsentLevelBecomesOneAndIsWrittenBack) {
    getViveRazeManager();
    store().setIntegerForKey("curlevel", 0);
    ViveRazeManager* p = reboot();
    EXPECT_EQ(p->getLevel(), 1);
    EXPECT_EQ(store().getIntegerForKey("curlevel"), 1);

    // The preference file holds each of these keys under the MD5 of its name, so removing one
    // there needs md5Hex. LoadDataFromLocal then repeats the load in the same manager, without
    // another launch.
    eng::PreferenceFile::instance().removeKey(md5Hex("curlevel"));
    p->LoadDataFromLocal();
    EXPECT_EQ(p->getLevel(), 1);
    EXPECT_EQ(store().getIntegerForKey("curlevel"), 1);
}

TEST_F(ProgressManager, ExitSaveKeepsBoardLevelAndScoreButNotTheBest) {
    ViveRazeManager* p = getViveRazeManager();
    ClassicSave game;
    game.level = 6;
    game.score = 12000;
    game.board[5][5] = 3;
    game.inProgress = true;
    p->saveClassicGame(game);
    p->setHistoryScore(50000);
    // Now in memory only; the exit save leaves the stored best alone.
    eng::PreferenceFile::instance().removeKey(md5Hex("historyTotalScore"));
    shutDown();
    p = getViveRazeManager();
    EXPECT_EQ(p->getLevel(), 6);
    EXPECT_EQ(p->getScore(), 12000);
    EXPECT_EQ(p->getBlockIndex(5, 5), 3);
    EXPECT_EQ(p->getHistoryScore(), 0);
}

// A launch that only visits the menu must not wipe the level-start score that a restored
// level falls back to when it is continued.
TEST_F(ProgressManager, LaunchWithoutPlayingKeepsTheLevelStartScore) {
    ClassicSave game;
    game.level = 5;
    game.score = 8777;
    game.levelStartScore = 8560;
    getViveRazeManager()->saveClassicGame(game);
    reboot();
    shutDown();
    EXPECT_EQ(getViveRazeManager()->getLevelStartScore(), 8560);
}

// A best moves only for a strictly greater score. The classic, time and step bests follow the same
// rule through their own setters.
TEST_F(ProgressManager, BestScoresOnlyRise) {
    ViveRazeManager* p = getViveRazeManager();
    p->setHistoryScore(500);
    EXPECT_EQ(store().getIntegerForKey("historyTotalScore"), 500) << "a new classic best is stored at once";
    p->setHistoryScore(500);
    p->setHistoryScore(400);
    EXPECT_EQ(p->getHistoryScore(), 500);

    // With the stored value erased, a write becomes visible: had the equal 500 been stored again,
    // the read below would give 500 and not its default of -1.
    eng::PreferenceFile::instance().removeKey(md5Hex("historyTotalScore"));
    p->setHistoryScore(500);  // equal to the best: writes nothing
    EXPECT_EQ(store().getIntegerForKey("historyTotalScore", -1), -1);

    p->setHistoryTimeScore(300);
    p->setHistoryTimeScore(200);
    EXPECT_EQ(p->getHistoryTimeScore(), 300);
    p->setHistoryStepScore(10);
    p->setHistoryStepScore(10);
    p->setHistoryStepScore(-5);
    EXPECT_EQ(p->getHistoryStepScore(), 10);
}

TEST_F(ProgressManager, StoreBackedGettersRereadTheStore) {
    ViveRazeManager* p = getViveRazeManager();
    store().setIntegerForKey("numBombs", 99);
    store().setIntegerForKey("NumPaintLeft", 0);
    EXPECT_EQ(p->getNumBombs(), 99);
    EXPECT_EQ(p->getNumPaintLeft(), 0);
    EXPECT_EQ(p->getIsFirstDraw(), 1);
    p->setIsFirstDraw(0);
    EXPECT_EQ(store().getIntegerForKey("isFirstDraw", 1), 0);
}

TEST_F(ProgressManager, BlockIndexReadsCellsOffTheBoardAsEmpty) {
    ViveRazeManager* p = getViveRazeManager();
    // The board is filled with 4 so that a stray read cannot pass for an empty cell: in a row by
    // row layout, (0, 10) without a range check would land on (1, 0) and give 4.
    ClassicSave full;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) full.board[r][c] = 4;
    p->saveClassicGame(full);
    for (auto [row, col] : {std::pair{-1, 0}, {0, -1}, {10, 0}, {0, 10}}) EXPECT_EQ(p->getBlockIndex(row, col), 0);
    EXPECT_EQ(p->getBlockIndex(9, 9), 4);
}

TEST_F(ProgressManager, GroupScoreTable) {
    const std::pair<int, int> cases[] = {
        {-1, 0}, {0, 0},     {1, 0},     {2, 20},    {3, 45},    {5, 125},  {10, 500},
        {20, 2000}, {31, 4805}, {32, 5000}, {33, 5200}, {34, 5300}, {51, 7000}, {52, 7000},
        {100, 7000}, {101, 0},
    };
    ViveRazeManager* p = getViveRazeManager();
    for (const auto& [n, points] : cases) EXPECT_EQ(p->getScoreByReduceNum(n), points) << "n=" << n;
    for (int n = 2; n <= 100; ++n) EXPECT_GT(p->getScoreByReduceNum(n), 0) << "n=" << n;
}

// From 0 to 10 leftovers the pinned bonuses equal 2000 - 20 * n * n: 8 blocks give 2000 - 1280 =
// 720, and 10 give exactly 0. The -1 case needs its own guard, as the formula alone would pay
// 1980.
TEST_F(ProgressManager, LeftoverBonusTable) {
    const std::pair<int, int> cases[] = {{-1, 0},  {0, 2000}, {1, 1980}, {2, 1920},
                                         {5, 1500}, {8, 720},  {9, 380},  {10, 0}};
    ViveRazeManager* p = getViveRazeManager();
    for (const auto& [n, bonus] : cases) EXPECT_EQ(p->getScoreByLeftNum(n), bonus) << "n=" << n;
}

TEST_F(ProgressManager, LevelTargetsFollowTheRecurrence) {
    const std::pair<int, int> cases[] = {{1, 1000}, {2, 2500}, {3, 4500}, {4, 6520}, {5, 8560}, {10, 19060}};
    ViveRazeManager* p = getViveRazeManager();
    for (const auto& [level, target] : cases)
        EXPECT_EQ(p->getTargetScoreByLevel(level), target) << "level " << level;
    // The recurrence holds from level 3: 2500 + 60 + 1940 = 4500. Level 2 does not fit it, since
    // 1000 + 40 + 1940 would be 2980 and not 2500, so the first two targets are fixed values.
    for (int n = 3; n <= 200; ++n)
        ASSERT_EQ(p->getTargetScoreByLevel(n), p->getTargetScoreByLevel(n - 1) + 20 * n + 1940) << n;
}

TEST_F(ProgressManager, CalendarDayNumbers) {
    struct Case {
        const char* name;
        int y1, m1, d1, y2, m2, d2, difference;
    };
    const Case cases[] = {
        {"year end", 2025, 12, 31, 2026, 1, 1, 1},
        {"month end", 2026, 1, 31, 2026, 2, 1, 1},
        {"29 Feb shares 1 Mar", 2028, 2, 29, 2028, 3, 1, 0},
        {"28 Feb to 29 Feb", 2028, 2, 28, 2028, 2, 29, 1},
        {"a year apart", 2025, 6, 1, 2026, 6, 1, 365},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ViveRazeManager::dayNumber(c.y2, c.m2, c.d2) - ViveRazeManager::dayNumber(c.y1, c.m1, c.d1),
                  c.difference)
            << c.name;
    }
    ViveRazeManager* p = getViveRazeManager();
    eng::Clock::instance().set(at(2025, 12, 31, 23) + 3599);
    p->getCurTime();
    EXPECT_EQ(p->getCurDate()[0], 2025);
    EXPECT_EQ(p->getCurDate()[1], 12);
    EXPECT_EQ(p->getCurDate()[2], 31);
    EXPECT_EQ(p->getCurDate()[3], 23);
    EXPECT_EQ(p->getCurDate()[4], 59);
    EXPECT_EQ(p->getCurDate()[5], 59);
    EXPECT_EQ(p->getToday(), 365 * 2025 + 334 + 31);
    eng::Clock::instance().advance(1);
    p->getCurTime();
    EXPECT_EQ(p->getToday(), 365 * 2025 + 365 + 1);
}

TEST_F(ProgressManager, TimeIntervalCountsWholeDaysSinceTheLastVisit) {
    ViveRazeManager* p = getViveRazeManager();
    EXPECT_EQ(p->getTimeInterval(), 0) << "no visit stored: today is the default";

    eng::Clock::instance().set(at(2025, 12, 31, 8));
    p->setLastTime();
    EXPECT_EQ(store().getStringForKey("lasttimeinday"), std::to_string(p->getToday()) + ".000000");
    eng::Clock::instance().set(at(2025, 12, 31, 23));
    EXPECT_EQ(p->getTimeInterval(), 0) << "same day";
    eng::Clock::instance().set(at(2026, 1, 1, 0));
    EXPECT_EQ(p->getTimeInterval(), 1) << "next calendar day, one hour later";
    eng::Clock::instance().set(at(2026, 1, 5));
    EXPECT_EQ(p->getTimeInterval(), 5);
    eng::Clock::instance().set(at(2025, 12, 1));
    EXPECT_EQ(p->getTimeInterval(), 0) << "clock set back";
    EXPECT_EQ(p->getLastTime(), ViveRazeManager::dayNumber(2025, 12, 31));
}

TEST_F(ProgressManager, LastVisitSurvivesARebootInItsDoubleForm) {
    eng::Clock::instance().set(at(2026, 3, 1));
    getViveRazeManager()->setLastTime();
    store().flush();
    eng::Clock::instance().set(at(2026, 3, 3));
    EXPECT_EQ(reboot()->getTimeInterval(), 2);
}

// Two days ahead is a clock set back (time zones, a correction): kept, so nothing comes
// twice. Further ahead is a clock error: today replaces it, and tomorrow is a new day.
TEST_F(ProgressManager, AStoredDayFarAheadOfTheClockGivesWayToToday) {
    const int today = ViveRazeManager::dayNumber(2026, 3, 10);
    const struct {
        int ahead;
        int kept;
    } cases[] = {{1, today + 1}, {ViveRazeManager::kClockSlackDays, today + 2}, {3, today},
                 {ViveRazeManager::dayNumber(9999, 12, 31) - today, today}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ahead);
        store().setDoubleForKey("lasttimeinday", today + c.ahead);
        eng::Clock::instance().set(at(2026, 3, 10));
        ViveRazeManager* p = getViveRazeManager();
        EXPECT_EQ(p->getTimeInterval(), 0);
        p->setLastTime();
        EXPECT_EQ(p->getLastTime(), c.kept);
        eng::Clock::instance().set(at(2026, 3, 11));
        EXPECT_EQ(p->getTimeInterval(), c.kept == today ? 1 : 0);
    }
}

}  // namespace

namespace {

// A damaged or hand-edited store can hold any number; what the game reads back stays in
// the range its rules compute with, and an ordinary value is read exactly as stored.
TEST_F(ProgressManager, StoredNumbersAreClampedIntoTheirRangeWhenRead) {
    // The stored value is text so that a case can hold numbers too large for an int. The readers
    // are lambdas without captures, which is what lets them convert to a plain function pointer.
    struct Case {
        const char* key;
        const char* stored;
        int (*read)(ViveRazeManager*);
        int expected;
    };
    auto level = [](ViveRazeManager* p) { return p->getLevel(); };
    auto score = [](ViveRazeManager* p) { return p->getScore(); };
    auto bombs = [](ViveRazeManager* p) { return p->getNumBombs(); };
    auto freeBombs = [](ViveRazeManager* p) { return p->getNumBombLeft(); };
    auto start = [](ViveRazeManager* p) { return p->getLevelStartScore(); };
    auto best = [](ViveRazeManager* p) { return p->getHistoryScore(); };
    auto bestStep = [](ViveRazeManager* p) { return p->getHistoryStepScore(); };
    // Levels are held between 1 and kMaxLevel, while the scores and counts here have a floor of 0.
    // Text too long for an int ends at the upper limit instead of wrapping, and the ordinary
    // values 14557, 7800 and 65 come back unchanged.
    const Case cases[] = {
        {"curlevel", "2147483647", level, sane::kMaxLevel},
        {"curlevel", "99999999999999999999", level, sane::kMaxLevel},
        {"curlevel", "-5", level, 1},
        {"curlevel", "14557", level, 14557},
        {"curScore", "-2147483648", score, 0},
        {"curScore", "2147483647", score, 2147483647},
        {"curScore", "7800", score, 7800},
        {"numBombs", "-40", bombs, 0},
        {"numBombs", "9999999999", bombs, 2147483647},
        {"numBombs", "65", bombs, 65},
        {"NumBombLeft", "-1", freeBombs, 0},
        {"LevelStartScore", "-9", start, 0},
        {"historyTotalScore", "-1", best, 0},
        {"historyStepScore", "-100", bestStep, 0},
    };
    getViveRazeManager();  // the first launch seeds the store
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        // The running manager has to go before the value is planted, or its exit save could
        // overwrite it; the next getViveRazeManager call then loads it.
        shutDown();
        store().setStringForKey(c.key, c.stored);
        EXPECT_EQ(c.read(getViveRazeManager()), c.expected);
    }
}

// Past INT_MAX the target is held there, and nothing in the formula wraps (a stored level
// of 2147483647 once gave a negative target, and the level passed at once).
TEST_F(ProgressManager, LevelTargetsNeverWrap) {
    ViveRazeManager* p = getViveRazeManager();
    // Level 14557 is the last whose target fits an int. The next step adds 20 * 14558 + 1940 =
    // 293100, giving 2147740300, which is past 2147483647 and so is held there.
    EXPECT_EQ(p->getTargetScoreByLevel(14557), 2147447200);
    EXPECT_EQ(p->getTargetScoreByLevel(14558), 2147483647);
    // Summed up, the recurrence is 10 * n * n + 1950 * n - 1440. At level 2147483647 even 64 bits
    // are too few for that, so a wider integer alone does not prevent wrapping.
    for (int level : {960000000, 2147483647, sane::kMaxLevel}) EXPECT_EQ(p->getTargetScoreByLevel(level), 2147483647);

    shutDown();
    store().setIntegerForKey("curlevel", 2147483647);
    p = getViveRazeManager();
    EXPECT_GT(p->getTargetScoreByLevel(p->getLevel()), 0);
}

// A last visit stored ages ago (or damaged into a huge negative day) is just a day long
// past: the daily draw opens, and nothing overflows on this or any later launch.
TEST_F(ProgressManager, AVeryOldOrWildLastVisitIsALongTimeAgo) {
    // Both the integer and the double form are tried. Today minus -2147483648 does not fit an int,
    // so the subtraction needs its own limits.
    for (const char* stored : {"-2147483648", "-2147483648.000000", "0", "2147483647"}) {
        SCOPED_TRACE(stored);
        shutDown();
        store().setStringForKey("lasttimeinday", stored);
        ViveRazeManager* p = getViveRazeManager();
        const int days = p->getTimeInterval();
        EXPECT_GE(days, 0);
        EXPECT_EQ(days > 0, std::string(stored) != "2147483647") << "a visit in the far future is not a new day";
    }
}

// A clock set wildly forward (the runner's --clock, a broken device clock) reads as the
// last second of the year 9999: day numbers and time stamps stay in range.
TEST_F(ProgressManager, AClockFarInTheFutureStopsAtTheLastDayOfTheYear9999) {
    ViveRazeManager* p = getViveRazeManager();
    for (double seconds : {1.9e14, 1e20, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(seconds);
        eng::Clock::instance().set(seconds);
        EXPECT_EQ(eng::Clock::instance().seconds(), eng::Clock::kLatestSecond);
        p->getCurTime();
        EXPECT_EQ(p->getCurDate()[0], 9999);
        EXPECT_EQ(p->getToday(), ViveRazeManager::dayNumber(9999, 12, 31));
        p->setLastTime();
        EXPECT_EQ(p->getTimeInterval(), 0);
    }
    eng::Clock::instance().set(at(2026, 3, 1));
    eng::Clock::instance().advance(1e300);
    EXPECT_EQ(eng::Clock::instance().seconds(), eng::Clock::kLatestSecond);
}

}  // namespace
