// Which prize a roll wins, and what each prize puts into the player's stock.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/PreferenceFile.h"
#include "game/menus/PrizeTable.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/HostSetup.h"

// Each pair of rows holds the first and last roll of one prize's band, such as 900 and 939 for
// prize 4, so a band edge that moves by one fails here.
TEST(PrizeTable, RollBoundaries) {
    struct Case {
        long roll;
        int prize;
    };
    const Case cases[] = {
        {0, 8},   {249, 8}, {250, 7}, {499, 7}, {500, 6}, {749, 6}, {750, 5}, {899, 5},
        {900, 4}, {939, 4}, {940, 3}, {979, 3}, {980, 2}, {994, 2}, {995, 1}, {999, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(prizeForRoll(c.roll).number, c.prize) << "roll " << c.roll;
}

TEST(PrizeTable, ChancesAddUpOverEveryRoll) {
    // Prizes are numbered from 1, so slot 0 stays unused and is left out of the comparison. The
    // expected counts for prizes 1 to 8 add up to 1000, one for each roll tried.
    int wins[9] = {};
    for (long r = 0; r < 1000; ++r) ++wins[prizeForRoll(r).number];
    const int expected[9] = {0, 5, 15, 40, 40, 150, 250, 250, 250};
    for (int p = 1; p <= 8; ++p) EXPECT_EQ(wins[p], expected[p]) << "prize " << p;
}

TEST(PrizeTable, RollsOutsideTheRangeStillWinFromTheTable) {
    // 1995 folds to 995, the lowest roll that wins prize 1. In C++ the remainder of a negative
    // number is negative or zero, so a plain % 1000 would leave -1 as it is and not give the 999
    // expected next.
    EXPECT_EQ(prizeForRoll(1995).number, 1);
    EXPECT_EQ(prizeForRoll(-1).number, 1);     // folds to 999
    EXPECT_EQ(prizeForRoll(-751).number, 8);   // folds to 249
}

TEST(PrizeTable, CardFaces) {
    for (int p = 1; p <= 8; ++p) EXPECT_EQ(cardFaceFor(p), "open" + std::to_string(p));
}

class PrizeGrant : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's final name over the X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/prize-test-XXXXXX";
        folder_ = mkdtemp(pattern);
        // The manager, the store and the preference file are shared objects that outlive a test.
        // They are dropped before the host is pointed at the fresh folder, so that no counts from
        // an earlier test carry over.
        ViveRazeManager::destroyViveRazeManager();
        UserDefaultEncrypt::purgeSharedUserDefault();
        eng::PreferenceFile::purge();
        HostConfig config;
        config.dataDir = folder_;
        prepareHost(config);
    }
    void TearDown() override {
        ViveRazeManager::destroyViveRazeManager();
        UserDefaultEncrypt::purgeSharedUserDefault();
        eng::PreferenceFile::purge();
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing out of TearDown.
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string folder_;
};

TEST_F(PrizeGrant, EachPrizeAddsWhatTheTableSays) {
    struct Case {
        int prize, currency, refresh, bomb, paint;
    };
    const Case cases[] = {
        {1, 99, 0, 0, 0}, {2, 50, 0, 0, 0}, {3, 20, 0, 0, 0}, {4, 10, 0, 0, 0},
        {5, 5, 0, 0, 0},  {6, 0, 1, 0, 0},  {7, 0, 0, 1, 0},  {8, 0, 0, 0, 1},
    };
    ViveRazeManager* progress = getViveRazeManager();
    for (const Case& c : cases) {
        // The counts are set again for each case, so the prizes do not pile up. Prize 1 must give
        // 7 + 99 = 106 currency with the counters still at 2, and prize 6 must leave 7 and raise
        // only the refreshes to 3.
        progress->setNumBombs(7);
        progress->setNumRefreshLeft(2);
        progress->setNumBombLeft(2);
        progress->setNumPaintLeft(2);
        grantPrize(c.prize);
        EXPECT_EQ(progress->getNumBombs(), 7 + c.currency) << "prize " << c.prize;
        EXPECT_EQ(progress->getNumRefreshLeft(), 2 + c.refresh) << "prize " << c.prize;
        EXPECT_EQ(progress->getNumBombLeft(), 2 + c.bomb) << "prize " << c.prize;
        EXPECT_EQ(progress->getNumPaintLeft(), 2 + c.paint) << "prize " << c.prize;
        // Stored at once: the store holds what the manager says.
        EXPECT_EQ(UserDefaultEncrypt::sharedUserDefault()->getIntegerForKey("numBombs", -1), 7 + c.currency);
    }
}

// Counts stored at the very top (a damaged or edited save) stay there: a prize saturates
// instead of wrapping into a negative balance or counter.
TEST_F(PrizeGrant, PrizesOnCountsAtTheTopKeepThemThere) {
    ViveRazeManager* progress = getViveRazeManager();
    progress->setNumBombs(2147483647);
    progress->setNumRefreshLeft(2147483647);
    progress->setNumBombLeft(2147483647);
    progress->setNumPaintLeft(2147483647);
    // Prizes 1 to 5 add to the currency and 6, 7 and 8 to one counter each, so a single pass
    // pushes all four counts past the largest 32-bit int.
    for (int prize = 1; prize <= 8; ++prize) grantPrize(prize);
    EXPECT_EQ(progress->getNumBombs(), 2147483647);
    EXPECT_EQ(progress->getNumRefreshLeft(), 2147483647);
    EXPECT_EQ(progress->getNumBombLeft(), 2147483647);
    EXPECT_EQ(progress->getNumPaintLeft(), 2147483647);
}
