// The four items on the classic board, and how a tap arms and disarms them.
#include "tests/board/BoardHarness.h"

namespace {

using Picture = std::vector<std::string>;

// Pulls the cells out of the "flying" calls, where a is the row and b the column. The call order
// is kept, so comparing the result with a literal list checks the order of the pops as well as the
// set of cells.
std::vector<std::pair<int, int>> popCells(const RecordingScreen& s) {
    std::vector<std::pair<int, int>> out;
    for (const ScreenCall& c : s.named("flying")) out.push_back({c.a, c.b});
    return out;
}

// Every cell filled, no colour repeated along a row or a column: a settled board.
Picture noPairs() {
    // Codes step by 1 up a column and by 2 along a row, modulo 5, so neighbours never match: (0,0)
    // gets 1, (0,1) gets 3 and (1,0) gets 2. Rows are built from 9 down because a picture lists
    // its top row first.
    Picture p;
    for (int r = 9; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < 10; ++c) line += letterOfColour(colourFromCode((r + 2 * c) % 5 + 1));
        p.push_back(line);
    }
    return p;
}

// The same with one pair in the top-right corner, so the game is on.
Picture fullBoard() {
    Picture p = noPairs();
    // p[0] is row 9. Cell (9,8) held code 1 and takes the 3 of (9,9); its left neighbour holds 4
    // and the piece below holds 5, so exactly one pair appears.
    p[0][8] = p[0][9];
    return p;
}

class Items : public BoardTest {
protected:
    // Returns without running a frame if the state is not Eliminate, so it relies on the tap
    // itself having started the popping. A failed ASSERT here leaves only this helper, and the
    // calling test carries on.
    void popAll() { ASSERT_TRUE(runUntil([&] { return stateKind() != TesselState::Kind::Eliminate; })); }
};

// The blast is the 3 by 3 block around the tapped cell, clipped at the board's edges: at (0,0)
// only rows 0 to 1 and columns 0 to 1 remain. Four pieces earn 5 * 4 * 4 = 80.
TEST_F(Items, BombInTheCornerTakesFourAndEarnsEighty) {
    restore(fullBoard());
    frame();
    screen->bombing = true;
    tapCell(0, 0);
    EXPECT_FALSE(screen->bombing);
    // Paid when its pieces have popped, with the board the saved game takes then.
    EXPECT_EQ(screen->count("useBomb"), 0);
    // Read before any frame runs after the tap: the count (b) and the points (c) are announced at
    // once, while the score is checked only after the pops.
    const auto info = screen->guiEvents(GUI_EVENT_SELECT_INFO);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].b, 4);
    EXPECT_EQ(info[0].c, 80);
    popAll();
    EXPECT_EQ(screen->count("useBomb"), 1);
    EXPECT_EQ(popCells(*screen), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(progress()->getScore(), 80);
    EXPECT_EQ(screen->count("congrats"), 0);
}

TEST_F(Items, BombInTheMiddlePopsThreeRowsLeftToRightAndIsPraised) {
    restore(fullBoard());
    frame();
    screen->bombing = true;
    tapCell(5, 5);
    popAll();
    EXPECT_EQ(popCells(*screen), (std::vector<std::pair<int, int>>{
                                     {4, 4}, {4, 5}, {4, 6}, {5, 4}, {5, 5}, {5, 6}, {6, 4}, {6, 5}, {6, 6}}));
    ASSERT_EQ(screen->count("congrats"), 1);
    EXPECT_EQ(screen->named("congrats")[0].a, 9);
    // Same rule as in the corner, five times the square of the count: nine pieces give 405, on a
    // score that SetUp put at 0.
    EXPECT_EQ(progress()->getScore(), 5 * 81);
}

TEST_F(Items, ABombOnALonePieceShowsNoPointsButStillEarnsFive) {
    // Four strings fill rows 3 down to 0, so R sits at (2,1) and G at (0,3). The blast covers rows
    // 1 to 3 and columns 0 to 2, which leaves G out.
    restore({"....", ".R..", "....", "...G"});
    screen->bombing = true;
    tapCell(2, 1);
    const auto info = screen->guiEvents(GUI_EVENT_SELECT_INFO);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].b, 1);
    // The announcement shows 0 for a single piece, yet the pop below still pays 5 * 1 * 1 = 5.
    EXPECT_EQ(info[0].c, 0);
    popAll();
    EXPECT_EQ(popCells(*screen), (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(screen->named("flying")[0].c, 5);
}

struct LightningCase {
    const char* name;
    Picture picture;
    // Expected pops in order, row by row from the bottom and left to right. The last entry is also
    // the cell the test taps, so the list must not be empty.
    std::vector<std::pair<int, int>> pops;
    bool praised;
};

class Lightning : public Items, public ::testing::WithParamInterface<LightningCase> {};

TEST_P(Lightning, TakesEveryPieceOfTheTappedColourBottomLeftFirst) {
    restore(GetParam().picture);
    screen->lightning = true;
    // Tapping the piece that should pop last shows that the order comes from the position on the
    // board and not from where the finger landed.
    const auto& last = GetParam().pops.back();
    tapCell(last.first, last.second);
    EXPECT_FALSE(screen->lightning);
    EXPECT_EQ(screen->count("useLightning"), 0);
    popAll();
    EXPECT_EQ(screen->count("useLightning"), 1);
    EXPECT_EQ(popCells(*screen), GetParam().pops);
    EXPECT_EQ(screen->count("congrats"), GetParam().praised ? 1 : 0);
}

// The two pictures differ only at (2,4), blue in the first and green in the second. That moves the
// blue count from six to five, across the line where praise starts.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lightning,
    ::testing::Values(LightningCase{"six_scattered",
                                    {"B..G.....B", "..........", "....B.....", "GRGRGRGRGR", "BG.B..G.B."},
                                    {{0, 0}, {0, 3}, {0, 8}, {2, 4}, {4, 0}, {4, 9}},
                                    true},
                      LightningCase{"five_is_not_enough",
                                    {"B..G.....B", "..........", "....G.....", "GRGRGRGRGR", "BG.B..G.B."},
                                    {{0, 0}, {0, 3}, {0, 8}, {4, 0}, {4, 9}},
                                    false}),
    [](const ::testing::TestParamInfo<LightningCase>& i) { return std::string(i.param.name); });

// The two reds would pop as a pair under a plain tap. The empty selection and the unchanged Init
// state show that the armed paint took the tap over.
TEST_F(Items, PaintArmedTapOpensThePickerInsteadOfPopping) {
    Tessel* b = restore({"RR"});
    screen->painting = true;
    tapCell(0, 1);
    EXPECT_FALSE(screen->painting);
    ASSERT_EQ(screen->count("info"), 1);
    EXPECT_EQ(screen->named("info")[0].a, 3);
    ASSERT_EQ(screen->count("painting"), 1);
    // The picker is told the row, the column and the piece's present colour, here code 1 for red.
    const ScreenCall picker = screen->named("painting")[0];
    EXPECT_EQ(picker.a, 0);
    EXPECT_EQ(picker.b, 1);
    EXPECT_EQ(picker.c, 1);
    EXPECT_EQ(stateKind(), TesselState::Kind::Init);
    EXPECT_TRUE(b->getSelectStars().empty());
}

TEST_F(Items, PaintRecoloursOnePieceAndItsPicture) {
    Tessel* b = restore({"RR"});
    eng::SpriteFrame* purple = eng::SpriteFrameCache::instance().getSpriteFrame("purple.png");
    b->OnItemPaint(0, 1, StarColor::Purple);
    EXPECT_EQ(b->getStar(0, 1)->getIndex(), StarColor::Purple);
    EXPECT_EQ(b->getStar(0, 1)->getDisplayFrame(), purple);
    EXPECT_EQ(b->getColorIndex(0, 1), StarColor::Purple);
    // Nothing is said to the screen and nothing is scored.
    EXPECT_EQ(screen->count("gui"), 3);
    EXPECT_EQ(progress()->getScore(), 0);
    // The change is seen happening: the piece shrinks at once and grows back to the size of
    // the piece beside it within a fraction of a second.
    const float full = b->getStar(0, 0)->getScale();
    // Checked before any frame runs, so the shrink has to be applied inside OnItemPaint itself.
    EXPECT_LT(b->getStar(0, 1)->getScale(), 0.7f * full);
    // Thirty frames of 1/60 s are half a second, enough for the piece to grow back.
    frames(30);
    EXPECT_FLOAT_EQ(b->getStar(0, 1)->getScale(), full);
}

struct BadPaint {
    int row, col, colour;  // a colour code: 0 and 6 are none, as only a cast makes them
};

// With only (0,0) and (0,1) filled, the cases cover an empty cell, a colour code on either side of
// 1 to 5, a row below the board and a column past it.
class PaintRefused : public Items, public ::testing::WithParamInterface<BadPaint> {};

TEST_P(PaintRefused, LeavesTheBoardAsItWas) {
    Tessel* b = restore({"RR"});
    // The whole grid is compared afterwards, so a refused paint that touched some other cell would
    // fail too.
    const BoardGrid before = b->toGrid();
    b->OnItemPaint(GetParam().row, GetParam().col, static_cast<StarColor>(GetParam().colour));
    EXPECT_EQ(b->toGrid(), before);
    EXPECT_EQ(b->getColorIndex(0, 0), StarColor::Red);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintRefused,
                         ::testing::Values(BadPaint{0, 5, 2}, BadPaint{0, 0, 0}, BadPaint{0, 0, 6},
                                           BadPaint{-1, 0, 2}, BadPaint{0, 10, 2}),
                         [](const ::testing::TestParamInfo<BadPaint>& info) {
                             const BadPaint& p = info.param;
                             // The colour is tested first because both bad-colour cases use a
                             // valid cell. Names are spelled in words since googletest accepts no
                             // minus sign in them, and every branch returns std::string so that
                             // the lambda has one return type.
                             if (p.colour < 1 || p.colour > 5) return "colour" + std::to_string(p.colour);
                             if (p.row < 0) return std::string("row_minus1");
                             return p.col >= 10 ? std::string("past_the_last_column") : std::string("empty_cell");
                         });

TEST_F(Items, PaintingAwayTheLastPairEndsTheLevelAtTheNextTick) {
    Picture p = noPairs();
    p[9][0] = p[9][1];  // (0,0) and (0,1) now share a colour: the only move on the board
    Tessel* b = restore(p);
    frame();
    ASSERT_EQ(stateKind(), TesselState::Kind::Running);
    ASSERT_FALSE(b->isLevelEnd());
    b->OnItemPaint(0, 0, StarColor::Blue);  // neither its right (3) nor its upper (2) neighbour
    // The level counts as ended as soon as the paint is done, but the state changes only when a
    // later frame notices it.
    ASSERT_TRUE(b->isLevelEnd());
    int framesRun = 0;
    // The cap of 20 frames keeps the loop finite if the state never changes. The limit of 7 below
    // is a little under 0.12 s.
    while (stateKind() == TesselState::Kind::Running && framesRun < 20) {
        frame();
        ++framesRun;
    }
    EXPECT_LE(framesRun, 7);
    EXPECT_EQ(stateKind(), TesselState::Kind::GameOver);
    // All the pieces are still there: the level ended for want of a move, with nothing popped.
    EXPECT_EQ(b->getLeftStarNum(), 100);
}

TEST_F(Items, RefreshRecoloursEveryPieceInPlaceTopRowFirst) {
    Picture p = {"R.R.R", "RRRRR"};
    Tessel* b = restore(p);
    // Keeps the pointers, so that the test can tell a recoloured piece from a new one put in its
    // place.
    Star* before[10][10];
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) before[r][c] = b->getStar(r, c);
    // The draws go top row first, right to left.
    srand48(7);
    int expected[10][10] = {};
    // Replays the draws the board is expected to make: one lrand48 per piece and none for an empty
    // cell. A different visiting order or an extra draw would shift every later colour.
    for (int r = 9; r >= 0; --r)
        for (int c = 9; c >= 0; --c)
            if (before[r][c]) expected[r][c] = static_cast<int>(lrand48() % 5) + 1;
    // Taken before the refresh, which shrinks the pieces it recolours.
    const float full = before[0][0]->getScale();
    srand48(7);
    b->OnItemRefresh();
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            // Holds for empty cells as well: null must stay null, so the refresh fills no gaps.
            ASSERT_EQ(b->getStar(r, c), before[r][c]);
            if (Star* s = b->getStar(r, c)) {
                EXPECT_EQ(colourCode(s->getIndex()), expected[r][c]) << r << "," << c;
                EXPECT_EQ(b->getColorIndex(r, c), s->getIndex());
                EXPECT_EQ(s->getDisplayFrame(),
                          eng::SpriteFrameCache::instance().getSpriteFrame(Star::framePathOf(s->getIndex())));
            }
        }
    EXPECT_EQ(b->getLeftStarNum(), 8);
    EXPECT_EQ(stateKind(), TesselState::Kind::Init);
    // Every piece that took a new colour is seen taking it, as a paint is, and all are back
    // at their size a moment later.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (before[r][c] && expected[r][c] != 1) {
                // All pieces started red, code 1, so one that drew 1 again did not change colour
                // and is left out of this check.
                EXPECT_LT(before[r][c]->getScale(), 0.7f * full) << r << "," << c;
            }
    frames(30);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (before[r][c]) {
                EXPECT_FLOAT_EQ(before[r][c]->getScale(), full) << r << "," << c;
            }
}

// --- arming -----------------------------------------------------------------------------

TEST_F(Items, ATapBesideTheBoardDisarmsOneItemAtATime) {
    Tessel* b = restore({"RR"});
    screen->bombing = screen->painting = screen->lightning = true;
    // A point 100 units below the centre of the bottom row. It goes straight to onClick, because
    // tapCell can aim only at cell centres.
    const eng::Vec2 outside(b->cellCentre(0, 0).x, b->cellCentre(0, 0).y - 100.f);
    // Each tap clears just the first armed flag, in the order bomb, paint, lightning, so three
    // taps are needed.
    b->onClick(outside);
    EXPECT_FALSE(screen->bombing);
    EXPECT_TRUE(screen->painting);
    EXPECT_TRUE(screen->lightning);
    b->onClick(outside);
    EXPECT_FALSE(screen->painting);
    EXPECT_TRUE(screen->lightning);
    b->onClick(outside);
    EXPECT_FALSE(screen->lightning);
    EXPECT_EQ(b->getLeftStarNum(), 2);
    EXPECT_EQ(stateKind(), TesselState::Kind::Init);
}

TEST_F(Items, ATapOnAnEmptyCellDisarmsEverything) {
    Tessel* b = restore({"RR"});
    screen->bombing = screen->painting = screen->lightning = true;
    // Cell (5,5) is on the board but holds no piece. Unlike a tap outside, this one tap clears all
    // three flags, and no bomb is spent.
    tapCell(5, 5);
    EXPECT_FALSE(screen->bombing);
    EXPECT_FALSE(screen->painting);
    EXPECT_FALSE(screen->lightning);
    EXPECT_EQ(screen->count("useBomb"), 0);
    EXPECT_EQ(b->getLeftStarNum(), 2);
}

TEST_F(Items, TheBombWinsOverTheOtherArmedItems) {
    restore({"RR"});
    screen->bombing = screen->painting = true;
    tapCell(0, 0);
    popAll();
    EXPECT_EQ(screen->count("useBomb"), 1);
    EXPECT_EQ(screen->count("painting"), 0);
    // The paint flag outlives the bomb's tap: only the item that was used is disarmed.
    EXPECT_TRUE(screen->painting);
}

}  // namespace
