// The sprite side of the shared rules: pieces follow the grid through a collapse.
#include <random>

#include "game/board/PieceGrid.h"
#include "tests/board/BoardHarness.h"

namespace {

// Plays seeded random boards twice, once as plain rules and once as sprites, and demands that both
// end alike. The fixture copies a BoardGrid into a PieceGrid and keeps a reference to each sprite,
// so raw pointers noted before a collapse can still be compared after it. Cell ids carry the
// identity: each holds its starting cell, which tells where the sprite now found there must have
// come from. A second test covers recolouring when a picture is absent from the shared frame
// cache.
class Pieces : public BoardTest {
protected:
    // Fills a piece grid from a rules value, keeping the sprites alive for the test.
    void fill(PieceGrid& pieces, const BoardGrid& grid) {
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (grid.has(r, c)) {
                    Star* s = PieceGrid::makePiece(grid.colour(r, c));
                    held_.push_back(s);
                    pieces.put(r, c, s);
                }
    }
    std::vector<eng::RefPtr<Star>> held_;
};

TEST_F(Pieces, FollowTheRulesThroughACollapseAndHeadForTheirNewCells) {
    for (unsigned seed = 1; seed <= 50; ++seed) {
        std::mt19937 rng(seed);
        BoardGrid grid;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (rng() % 3 != 0) grid.place(r, c, colourFromCode(1 + static_cast<int>(rng() % 5)), r * 10 + c);
        PieceGrid pieces;
        fill(pieces, grid);
        // The pointers are noted before the collapse, since afterwards the grid no longer tells
        // where a sprite stood.
        Star* before[10][10];
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) before[r][c] = pieces.get(r, c);

        BoardGrid expected = grid;
        const CollapseResult rules = expected.collapse();
        const CollapseResult applied = pieces.collapse();
        ASSERT_EQ(applied.moveCount, rules.moveCount);
        ASSERT_EQ(pieces.rules(), [&] {
            // Ids in the piece grid are the current cells, so compare colours only.
            BoardGrid g;
            for (int r = 0; r < 10; ++r)
                for (int c = 0; c < 10; ++c)
                    if (expected.has(r, c)) g.place(r, c, expected.colour(r, c), r * 10 + c);
            return g;
        }()) << "seed " << seed;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (expected.has(r, c)) {
                    // An id is row * 10 + column of the starting cell, so 47 reads back as row 4,
                    // column 7.
                    const int was = expected.id(r, c);
                    ASSERT_EQ(pieces.get(r, c), before[was / 10][was % 10]) << "seed " << seed;
                }

        const VisibleArea area{59.f, 0.f, 640.f, 1137.f};
        pieces.sendHome(area);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                Star* s = pieces.get(r, c);
                if (!s) continue;
                ASSERT_EQ(s->getDestPos(),
                          eng::Vec2(board_geometry::cellCentreX(area, c), board_geometry::cellCentreY(area, r)));
            }
        held_.clear();
    }
}

TEST_F(Pieces, RecolourKeepsThePictureWhenTheFrameIsMissing) {
    Star* s = PieceGrid::makePiece(StarColor::Yellow);
    held_.push_back(s);
    eng::SpriteFrame* yellow = s->getDisplayFrame();
    // The cache is a shared singleton, so the frame stays gone for the makePiece call at the end,
    // which relies on that too.
    eng::SpriteFrameCache::instance().removeSpriteFrameByName("purple.png");
    PieceGrid::recolour(*s, StarColor::Purple);
    // The colour changes even though the picture cannot, so the rules and the sprite may differ
    // here.
    EXPECT_EQ(s->getIndex(), StarColor::Purple);
    EXPECT_EQ(s->getDisplayFrame(), yellow);
    PieceGrid::recolour(*s, StarColor::Green);
    EXPECT_EQ(s->getDisplayFrame(), eng::SpriteFrameCache::instance().getSpriteFrame("green.png"));
    EXPECT_EQ(PieceGrid::makePiece(StarColor::Purple), nullptr);
}

}  // namespace
