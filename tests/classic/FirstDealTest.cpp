// The board the solver deals from a clock second is the one the game deals: a new game's
// classic screen opened in that second, its first level's board once it has fallen in.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "game/board/Tessel.h"
#include "game/classic/FirstDeal.h"
#include "tests/classic/ClassicSession.h"

namespace {

class FirstDeal : public ClassicSession {};

TEST_F(FirstDeal, IsTheBoardANewGamesFirstLevelIsDealtInThatSecond) {
    boot();
    const int64_t opened = eng::Clock::instance().seconds();
    ASSERT_TRUE(waitFor([this] { return board() != nullptr; }));
    const BoardGrid dealt = board()->toGrid();
    const BoardGrid expected = firstClassicDeal(opened);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) ASSERT_EQ(dealt.colour(r, c), expected.colour(r, c)) << r << "," << c;
}

}  // namespace
