// Touch on the classic screen: a tap reaches the board only while it waits for one and
// every piece stands in the cell it is drawn in.
#include "game/board/Star.h"
#include "game/board/Tessel.h"
#include "game/board/TesselState.h"
#include "game/classic/GameSceneLayer.h"
#include "tests/classic/ClassicSession.h"

namespace {

std::optional<TesselState::Kind> kindOf(const Tessel* board) {
    return board ? board->stateKind() : std::nullopt;
}

bool everyPieceHome(const Tessel* board) {
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (const Star* s = board->getStar(r, c); s && !s->isAtDestPos()) return false;
    return true;
}

TEST_F(ClassicSession, ATapWhilePiecesFallReachesNothingAndTouchOpensWhenTheyLand) {
    saveBoard(boards::kRich);
    boot();
    ASSERT_TRUE(waitUntilPlayable());
    // The purple square at the bottom left: the two columns above it fall two cells.
    tapCell(0, 0);
    ASSERT_EQ(kindOf(board()), TesselState::Kind::Eliminate);
    ASSERT_TRUE(waitFor([&] { return kindOf(board()) == TesselState::Kind::Running; }));
    // The board waits for a tap again, but the pieces of columns 0 and 1 are still on their
    // way: the blue piece now counted in cell (0, 0) is drawn two cells higher.
    ASSERT_FALSE(everyPieceHome(board()));
    EXPECT_FALSE(screen()->isTouchEnabled());
    const unsigned serial = board()->getStateSerial();
    tapCell(0, 0);
    frames(1);
    EXPECT_NE(kindOf(board()), TesselState::Kind::Eliminate);
    EXPECT_TRUE(board()->getSelectStars().empty());
    EXPECT_GE(board()->getStateSerial(), serial);

    // Touch opens in the frame the last piece lands, and not before.
    while (!everyPieceHome(board())) {
        EXPECT_FALSE(screen()->isTouchEnabled());
        frames(1);
    }
    EXPECT_TRUE(screen()->isTouchEnabled());
    tapCell(0, 0);
    EXPECT_EQ(kindOf(board()), TesselState::Kind::Eliminate);
}

TEST_F(ClassicSession, AnIdleBoardKeepsTouchOpenOnEveryFrame) {
    saveBoard(boards::kRich);
    boot();
    ASSERT_TRUE(waitUntilPlayable());
    const unsigned serial = board()->getStateSerial();
    for (int i = 0; i < 120; ++i) {
        frames(1);
        ASSERT_TRUE(screen()->isTouchEnabled()) << "frame " << i;
    }
    // The board re-settled every tenth of a second all the while.
    EXPECT_GE(board()->getStateSerial() - serial, 10u);
}

}  // namespace
