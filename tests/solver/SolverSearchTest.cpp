// The search for the best play: it finds the best score wherever every line can be tried,
// its lines replay on the board to the score it claims, it never does worse than the
// largest-group play, and the same board and budget give the same line however the search
// is cut into slices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/solver/BestPlaySearch.h"
#include "game/solver/PlayLine.h"
#include "tests/solver/SolverBoards.h"

namespace {

using solver_boards::exhaustiveBest;
using solver_boards::fromRows;
using solver_boards::randomDeal;

struct KnownBoard {
    std::vector<std::string> rows;  // bottom row first
    int best;
    const char* why;
};

// The best scores, worked out by hand for the first ones and by trying every line for all
// (the test checks both agree).
const KnownBoard kKnown[] = {
    {{}, 2000, "an empty board pays the whole leftover bonus"},
    {{"12"}, 1920, "no move: two left"},
    {{"11"}, 2020, "one pair, then nothing left"},
    {{"1111111111"}, 2500, "a row of ten"},
    {{"1111111111", "1111111111", "1111111111", "1111111111", "1111111111", "1111111111", "1111111111",
      "1111111111", "1111111111", "1111111111"},
     52000, "a whole board of one colour"},
    {{"212", "1"}, 1680, "four lone pieces"},
    {{"113", "123", "323", "313"}, 2280, "largest first makes 2145"},
    {{"424", "324", "344", "221", "124"}, 2210, "largest first makes 1905"},
    {{"3444", "2232", "4313", "1331", "1424"}, 2170, "largest first clears nothing much: 110"},
    {{"3212", "3222", "1123", "3213"}, 2410, "largest first makes 2085"},
    {{"31321", "32331", "14413", "34212", "32223"}, 2535, "largest first makes 1565"},
    {{"11131", "32333", "11121", "22233"}, 2440, "largest first makes 1745"},
    {{"222133", "233123", "323223", "212233"}, 2865, "largest first makes 2510"},
    {{"233311", "213242", "422443", "132424", "343334"}, 2810, "largest first makes 2470"},
};

TEST(BestPlaySearch, FindsTheBestScoreOfBoardsSmallEnoughToTryEveryLine) {
    for (const KnownBoard& known : kKnown) {
        const BoardGrid board = fromRows(known.rows);
        EXPECT_EQ(exhaustiveBest(board), known.best) << known.why;
        BestPlaySearch search(board);
        search.run();
        EXPECT_EQ(search.best().score, known.best) << known.why;
        int replayed = -1;
        EXPECT_TRUE(play_line::replay(board, search.best().moves, replayed)) << known.why;
        EXPECT_EQ(replayed, known.best) << known.why;
    }
}

TEST(BestPlaySearch, LinesReplayOnTheBoardToTheScoreClaimedAndNeverBelowTheLargestGroupPlay) {
    // Small budgets keep it quick; every beam, the widening and the wrap-up at the budget's
    // end run on every deal.
    for (long seed = 1; seed <= 60; ++seed) {
        const BoardGrid deal = randomDeal(seed);
        const PlayLine largest = play_line::largestGroupPlay(deal);
        BestPlaySearch search(deal, 1000 + 40 * seed);
        search.run();
        const PlayLine& best = search.best();
        EXPECT_GE(best.score, largest.score) << "seed " << seed;
        int replayed = -1;
        ASSERT_TRUE(play_line::replay(deal, best.moves, replayed)) << "seed " << seed;
        EXPECT_EQ(replayed, best.score) << "seed " << seed;
        EXPECT_LE(search.nodes(), search.budget() + 5000) << "the budget binds, the wrap-up is short";
    }
}

// The bench has the figures at the default budget; a tenth of it already doubles the
// largest-group play.
TEST(BestPlaySearch, ATenthOfTheDefaultBudgetScoresTwiceTheLargestGroupPlay) {
    long largest = 0, best = 0;
    for (long seed = 1; seed <= 4; ++seed) {
        const BoardGrid deal = randomDeal(seed);
        largest += play_line::largestGroupPlay(deal).score;
        BestPlaySearch search(deal, BestPlaySearch::kDefaultNodes / 10);
        search.run();
        best += search.best().score;
        EXPECT_GT(search.beams(), 1) << "a first narrow beam, then a wider one";
        EXPECT_LE(search.nodes(), search.budget() + 5000) << "the wrap-up is short";
    }
    EXPECT_GE(best, 2 * largest);
}

TEST(BestPlaySearch, TheSameBoardAndBudgetGiveTheSameLineHoweverItIsSliced) {
    const BoardGrid deal = randomDeal(77);
    BestPlaySearch whole(deal, 20000);
    whole.run();
    for (long slice : {1L, 333L, 4096L}) {
        BestPlaySearch sliced(deal, 20000);
        int calls = 0;
        while (!sliced.advance(slice)) ++calls;
        EXPECT_GT(calls, 0);
        EXPECT_EQ(sliced.best().score, whole.best().score) << "slice " << slice;
        EXPECT_EQ(sliced.best().moves, whole.best().moves) << "slice " << slice;
        EXPECT_EQ(sliced.nodes(), whole.nodes()) << "slice " << slice;
    }
}

TEST(BestPlaySearch, FinishingEarlyEndsSoonWithAWholeLine) {
    const BoardGrid deal = randomDeal(5);
    BestPlaySearch search(deal);
    search.advance(20000);
    ASSERT_FALSE(search.over());
    const long before = search.nodes();
    search.finish();
    search.run();
    EXPECT_TRUE(search.over());
    EXPECT_LT(search.nodes() - before, 5000);
    int replayed = -1;
    ASSERT_TRUE(play_line::replay(deal, search.best().moves, replayed));
    EXPECT_EQ(replayed, search.best().score);
    EXPECT_GE(search.best().score, play_line::largestGroupPlay(deal).score);
}

TEST(BestPlaySearch, ABudgetTooSmallForAnyBeamStillGivesTheLargestGroupPlayOrBetter) {
    const BoardGrid deal = randomDeal(9);
    for (long budget : {0L, 1L, 10L}) {
        BestPlaySearch search(deal, budget);
        search.run();
        EXPECT_TRUE(search.over());
        EXPECT_GE(search.best().score, play_line::largestGroupPlay(deal).score);
        int replayed = -1;
        EXPECT_TRUE(play_line::replay(deal, search.best().moves, replayed));
    }
}

TEST(PlayLine, ReplayRefusesTapsThatPopNothingAndLinesThatStopEarly) {
    const BoardGrid board = fromRows({"1122", "3"});
    int score = -1;
    EXPECT_FALSE(play_line::replay(board, {{1, 0}}, score)) << "a lone piece pops nothing";
    EXPECT_FALSE(play_line::replay(board, {{0, 9}}, score)) << "an empty cell";
    EXPECT_FALSE(play_line::replay(board, {{10, 0}}, score)) << "outside the board";
    EXPECT_FALSE(play_line::replay(board, {{0, 0}}, score)) << "the pair of 2s is still there";
    ASSERT_TRUE(play_line::replay(board, {{0, 0}, {0, 1}}, score));
    // 1 1 pops (20), the 3 falls into the corner, the 2s close up beside it and pop (20);
    // one piece left: 1980.
    EXPECT_EQ(score, 20 + 20 + 1980);
}

TEST(PlayLine, TheLargestGroupPlayTakesTheLowestOfTwoEqualGroups) {
    // Two pairs: the one whose lowest cell comes first (bottom row, left) goes first.
    const BoardGrid board = fromRows({"1233", "1"});
    const PlayLine line = play_line::largestGroupPlay(board);
    ASSERT_FALSE(line.moves.empty());
    EXPECT_EQ(line.moves[0], (GridCell{0, 0}));
}

}  // namespace
