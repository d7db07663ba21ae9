// The classic board on a recording screen: deal and restore, taps, popping, collapse,
// level settlement, and the timing of its states.
#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"

#include "game/board/GameEliminateState.h"
#include "game/board/GameRunningState.h"
#include "game/progress/SaneNumbers.h"
#include "tests/board/BoardHarness.h"

namespace {

using Picture = std::vector<std::string>;

// Boils the recorded "flying" calls down to row, column and points, in the order they were made,
// so a whole popping sequence can be compared in one go.
std::vector<std::vector<int>> pops(const RecordingScreen& s) {
    std::vector<std::vector<int>> out;
    for (const ScreenCall& c : s.named("flying")) out.push_back({c.a, c.b, c.c});
    return out;
}

// A full board with no two touching pieces of one colour.
Picture checkerboard() {
    Picture p;
    // Odd and even lines start with opposite colours, so neighbours differ upwards as well as
    // sideways.
    for (int i = 0; i < 10; ++i) p.push_back(i % 2 ? "RGRGRGRGRG" : "GRGRGRGRGR");
    return p;
}

// Fixture for the tests that run a whole board on a recording screen. A test usually sets score
// and level, builds or restores a board, taps cells, runs frames, and then reads the calls the
// screen recorded together with the shared progress object. Score and level have to be set before
// the board is built, because settlement may already happen during construction.
class Board : public BoardTest {
protected:
    // Replaces the two host advertising calls with counters. The name is copied into each callback
    // because the loop variable is gone when the call comes. Callbacks also hold the fixture
    // pointer, so they are good only as long as this test object lives. It must run before build,
    // which already makes the first askAd call.
    void countHostCalls() {
        for (const char* name : {"askAd", "showAd"})
            eng::HostCalls::instance().registerStatic(PlatformInfo::hostClassPath(), name, "()V",
                                                      [this, n = std::string(name)](const std::vector<std::string>&) {
                                                          ++hostCalls[n];
                                                          return eng::HostValue::none();
                                                      });
    }
    // Calls by method name. Looking up a name that was never called creates a zero, so a test can
    // compare it with 0 directly.
    std::map<std::string, int> hostCalls;
};

// --- building ---------------------------------------------------------------------------

TEST_F(Board, DealsAFreshBoardFromTheSeededGeneratorAndLetsItFallIn) {
    countHostCalls();
    srand48(42);
    // The expected colours come from the same generator and seed, drawn row by row from the bottom
    // left. Seeding again afterwards makes the board draw the same numbers, which holds only while
    // the deal takes one number per cell in this order.
    std::vector<int> colours;
    for (int i = 0; i < 100; ++i) colours.push_back(static_cast<int>(lrand48() % 5) + 1);
    srand48(42);
    progress()->setScore(340);
    Tessel* b = build();
    ASSERT_NE(b, nullptr);

    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            Star* s = b->getStar(r, c);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(colourCode(s->getIndex()), colours[static_cast<size_t>(r * 10 + c)]);
            EXPECT_EQ(s->getParent(), screen.get());
            const eng::Vec2 centre = b->cellCentre(r, c);
            EXPECT_EQ(s->getDestPos(), centre);
            // Each row starts 64 units further above its own cell than the row below it. Row 0
            // begins 960 up and row 9 begins 960 + 576 = 1536 up, so upper rows land later.
            EXPECT_FLOAT_EQ(s->getCurPos().y, centre.y + 960.f + 64.f * static_cast<float>(r));
            EXPECT_EQ(progress()->getBlockIndex(r, c), colourCode(s->getIndex()));
            EXPECT_EQ(b->getColorIndex(r, c), s->getIndex());
        }
    EXPECT_TRUE(progress()->getIntiating());
    EXPECT_EQ(progress()->getGameclass(), GameClass::Classic);
    EXPECT_TRUE(store()->getBoolForKey("continue"));
    EXPECT_EQ(progress()->getLevelStartScore(), 340);
    EXPECT_EQ(hostCalls["askAd"], 1);
    // The three notices are checked by position, so their order counts as well: level, score, best
    // score.
    ASSERT_EQ(screen->count("gui"), 3);
    EXPECT_EQ(screen->calls[0].a, GUI_EVENT_LEVEL);
    EXPECT_EQ(screen->calls[0].b, 1);
    EXPECT_EQ(screen->calls[1].a, GUI_EVENT_SCORE);
    EXPECT_EQ(screen->calls[1].b, 340);
    EXPECT_EQ(screen->calls[2].a, GUI_EVENT_BEST_SCORE);
    EXPECT_EQ(stateKind(), TesselState::Kind::Init);
    EXPECT_TRUE(b->getIsOver());

    // The board opens for play in the frame the top-right piece lands, not before.
    int framesRun = 0;
    // The cap of 600 frames, ten seconds, ends the loop if the board never opens, and the state
    // check after it then fails.
    while (stateKind() == TesselState::Kind::Init && framesRun < 600) {
        EXPECT_FALSE(screen->touchOpen);
        frame();
        ++framesRun;
    }
    EXPECT_EQ(stateKind(), TesselState::Kind::Running);
    EXPECT_TRUE(b->getStar(9, 9)->isAtDestPos());
    EXPECT_TRUE(screen->touchOpen);
    EXPECT_FALSE(progress()->getIntiating());
    // The deal speeds bring the top row down 1536 units in well under two seconds.
    EXPECT_LT(framesRun, 120);
}

TEST_F(Board, RestoresTheSavedBoardStandingStill) {
    Picture saved(10, "");
    saved[0] = "Y........P";
    saved[9] = "RRG";
    saveSnapshot(saved);
    // A copy of the snapshot is altered and saved back. Colour codes run from 1 to 5, so 7 names
    // no colour.
    ClassicSave damaged = progress()->getSavedGame();
    damaged.board[0][5] = 7;  // a damaged value: restores as an empty cell
    progress()->saveClassicGame(damaged);
    Tessel* b = build();
    EXPECT_FALSE(progress()->getIntiating());
    Picture expected(10, "..........");
    expected[0] = "Y........P";
    expected[9] = "RRG.......";
    EXPECT_EQ(pictureOf(b->toGrid()), expected);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (Star* s = b->getStar(r, c)) {
                EXPECT_EQ(s->getCurPos(), b->cellCentre(r, c));
                EXPECT_TRUE(s->hasArrived());
            }
    EXPECT_EQ(b->getStar(0, 5), nullptr);
    EXPECT_EQ(b->getColorIndex(0, 5), StarColor::Empty);
    // No frame has run yet: the pieces were put straight into their cells, so nothing remains to
    // wait for.
    EXPECT_TRUE(b->isInitFinish());
    frame();
    EXPECT_EQ(stateKind(), TesselState::Kind::Running);
}

// A restored board whose top-right cell is empty settles as soon as its pieces stand in
// their cells, like any other: it waits for a tap with touch open, and is saved.
TEST_F(Board, ARestoredBoardWithAnEmptyTopCornerSettlesOnceItsPiecesHaveLanded) {
    Tessel* b = restore({"RR"});
    EXPECT_TRUE(b->isInitFinish());
    frame();
    EXPECT_EQ(stateKind(), TesselState::Kind::Running);
    EXPECT_TRUE(screen->touchOpen);
    tapCell(0, 0);
    EXPECT_EQ(stateKind(), TesselState::Kind::Eliminate);
}

// One starting score for a board without moves, and the state the board must be in as soon as it
// is built.
struct StuckCase {
    const char* name;
    int score;
    TesselState::Kind expectedKind;
};

class StuckBoard : public Board, public ::testing::WithParamInterface<StuckCase> {};

// The checkerboard holds no group, so the level is over before the first frame. The constructor
// has to settle it, and the remaining hundred pieces are then cleared without the leftover count
// being shown.
TEST_P(StuckBoard, SettlesDuringConstructionAndClearsQuietly) {
    progress()->setScore(GetParam().score);
    Tessel* b = restore(checkerboard());
    EXPECT_TRUE(store()->getBoolForKey("isStartOrNot"));
    EXPECT_FALSE(b->getIsOver());
    EXPECT_EQ(stateKind(), GetParam().expectedKind);
    // No bonus is paid for a board that was already settled.
    EXPECT_EQ(progress()->getScore(), GetParam().score);
    // A hundred pieces at one per tenth of a second take ten seconds plus a pause, so the limit is
    // raised to 1200 frames, which is twenty.
    ASSERT_TRUE(runUntil([&] { return b->getLeftStarNum() == 0; }, 1200));
    EXPECT_EQ(screen->count("flash"), 100);
    EXPECT_EQ(screen->count("leftScore"), 0);
}

// The first level asks for 1000 points, and reaching exactly that is enough to pass.
INSTANTIATE_TEST_SUITE_P(Cases, StuckBoard,
                         ::testing::Values(StuckCase{"below_target", 0, TesselState::Kind::GameOver},
                                           StuckCase{"on_target", 1000, TesselState::Kind::PassLevel}),
                         [](const ::testing::TestParamInfo<StuckCase>& i) { return std::string(i.param.name); });

TEST_F(Board, NeedsEveryPartOfAScreen) {
    EXPECT_EQ(Tessel::create(BoardScreen{}, nullptr), nullptr);
    // Each refusal is tried with one part missing and the others in place, so it can be traced to
    // that part.
    BoardScreen noItems = screen->links();
    noItems.items = nullptr;
    EXPECT_EQ(Tessel::create(noItems, screen.get()), nullptr);
    EXPECT_EQ(Tessel::create(screen->links(), nullptr), nullptr);
}

// --- taps -------------------------------------------------------------------------------

struct BelowCase {
    float below;  // units under the board's bottom edge
    bool selects;
};

class TapBelow : public Board, public ::testing::WithParamInterface<BelowCase> {};

// Cells are 64 units high and the row is cut towards zero. A tap 63 units under the edge gives -63
// / 64, which becomes row 0, while 64 units gives -1 and falls outside. No frame runs after the
// restore, so a refused tap leaves the board in Init, and an accepted one shows that taps already
// count there.
TEST_P(TapBelow, RowIsTruncatedSoOneCellBelowStillCountsAsRowZero) {
    Tessel* b = restore({"RR"});
    const eng::Vec2 centre = b->cellCentre(0, 1);
    const float bottom = centre.y - 32.f;
    b->onClick(eng::Vec2(centre.x, bottom - GetParam().below));
    EXPECT_EQ(stateKind(), GetParam().selects ? TesselState::Kind::Eliminate : TesselState::Kind::Init);
    EXPECT_EQ(screen->guiEvents(GUI_EVENT_SELECT_INFO).size(), GetParam().selects ? 1u : 0u);
}

// A negative distance lies inside the board: -1 is one unit above the bottom edge.
INSTANTIATE_TEST_SUITE_P(Cases, TapBelow,
                         ::testing::Values(BelowCase{-1.f, true}, BelowCase{1.f, true}, BelowCase{63.f, true},
                                           BelowCase{64.f, false}, BelowCase{100.f, false}),
                         [](const ::testing::TestParamInfo<BelowCase>& info) {
                             const int below = static_cast<int>(info.param.below);
                             return below < 0 ? "inside_by" + std::to_string(-below) : "below_by" + std::to_string(below);
                         });

TEST_F(Board, ATapLeftOfTheBoardIsOutside) {
    Tessel* b = restore({"RR"});
    const eng::Vec2 centre = b->cellCentre(0, 0);
    // Half a cell is 32 units, so 33 left of the centre is one unit off the board and 31 is one
    // unit inside. Columns get no extra cell of tolerance, unlike rows at the bottom edge.
    b->onClick(eng::Vec2(centre.x - 33.f, centre.y));
    EXPECT_EQ(stateKind(), TesselState::Kind::Init);
    b->onClick(eng::Vec2(centre.x - 31.f, centre.y));
    EXPECT_EQ(stateKind(), TesselState::Kind::Eliminate);
}

// A picture, the cell tapped, and the pops expected in order. Points belong to the single pop, not
// to the running total.
struct PopOrderCase {
    const char* name;
    Picture picture;
    GridCell tap;
    std::vector<std::vector<int>> pops;  // row, col, points
};

class PopOrder : public Board, public ::testing::WithParamInterface<PopOrderCase> {};

TEST_P(PopOrder, PopsInTheOrderTheGroupWasFound) {
    restore(GetParam().picture);
    tapCell(GetParam().tap.row, GetParam().tap.col);
    ASSERT_TRUE(runUntil([&] { return stateKind() != TesselState::Kind::Eliminate; }));
    EXPECT_EQ(pops(*screen), GetParam().pops);
}

// The nth pop earns 10 * n - 5 points, so four pops give 5 + 15 + 25 + 35 = 80, the same as 5 * 4
// * 4. The order shows the search: in the row of four, a tap on column 2 goes right to 3 first and
// then left through 1 to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopOrder,
    ::testing::Values(PopOrderCase{"right_before_up", {"RG", "RRG"}, {0, 0}, {{0, 0, 5}, {0, 1, 15}, {1, 0, 25}}},
                      PopOrderCase{"downward_needs_new_walks",
                                   {"GGGGGBGGGG", "GGGGGRGGGG", "GGGGGRGGGG", "GGGGGRGGGG", "YYYYYBYYYY"},
                                   {3, 5},
                                   {{3, 5, 5}, {2, 5, 15}, {1, 5, 25}}},
                      PopOrderCase{"four_in_a_row", {"BBBB"}, {0, 2}, {{0, 2, 5}, {0, 3, 15}, {0, 1, 25}, {0, 0, 35}}}),
    [](const ::testing::TestParamInfo<PopOrderCase>& i) { return std::string(i.param.name); });

TEST_F(Board, ALonePieceOnlyClearsTheGroupLine) {
    // No two equal pieces touch here, so the board is already settled. The state is therefore
    // compared with what it was before the tap instead of with a fixed kind.
    Tessel* b = restore({"RGR", "GRG"});
    frame();
    const std::optional<TesselState::Kind> kindBefore = stateKind();
    const unsigned serialBefore = b->getStateSerial();
    // Drops what building and the first frame recorded, so the counts below belong to the tap
    // alone.
    screen->forget();
    tapCell(1, 1);
    ASSERT_EQ(screen->guiEvents(GUI_EVENT_SELECT_INFO).size(), 1u);
    EXPECT_EQ(screen->guiEvents(GUI_EVENT_SELECT_INFO)[0].b, 0);
    EXPECT_EQ(screen->guiEvents(GUI_EVENT_SELECT_INFO)[0].c, 0);
    EXPECT_FALSE(b->getStar(1, 1)->isHighLight());
    EXPECT_TRUE(b->getSelectStars().empty());
    EXPECT_EQ(stateKind(), kindBefore);
    // Entering a state of the same kind again would pass the check on the kind but raise the
    // serial, so both are compared.
    EXPECT_EQ(b->getStateSerial(), serialBefore);
    EXPECT_EQ(screen->count("congrats"), 0);
}

TEST_F(Board, AGroupOfThirtyTwoShowsTheTableButEarnsTheSum) {
    progress()->setScore(100);
    // Three full red rows make 30, and the two reds above them on the left bring the group to 32.
    restore({"YGYGYGYGYG", "RRGYGYGYGY", "RRRRRRRRRR", "RRRRRRRRRR", "RRRRRRRRRR"});
    tapCell(0, 0);
    const auto info = screen->guiEvents(GUI_EVENT_SELECT_INFO);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].b, 32);
    // The line shown on selection reads 5000, while the pops add up to 5 * 32 * 32 = 5120. The two
    // figures come from different rules and must not be made to share one.
    EXPECT_EQ(info[0].c, 5000);
    EXPECT_EQ(screen->named("congrats").at(0).a, 32);
    ASSERT_TRUE(runUntil([&] { return stateKind() != TesselState::Kind::Eliminate; }));
    EXPECT_EQ(progress()->getScore(), 100 + 5120);
    // One score notice per popped piece, counting up.
    const auto scores = screen->guiEvents(GUI_EVENT_SCORE);
    // At least, not exactly: notices sent while the board was built are still in the record.
    ASSERT_GE(scores.size(), 32u);
    EXPECT_EQ(scores.back().b, 100 + 5120);
    EXPECT_EQ(progress()->getHistoryScore(), 100 + 5120);
}

// A score stored at the very top (a damaged or edited save) stays there: every pop and
// the leftover bonus saturate instead of wrapping to a negative score.
TEST_F(Board, AScoreAtTheTopStaysThereThroughPopsAndTheBonus) {
    // This is the largest 32-bit int, so adding even the first pop's 5 points would overflow if
    // the sum were not held.
    progress()->setScore(2147483647);
    progress()->setLevel(sane::kMaxLevel);
    restore({"R", "R"});
    tapCell(0, 0);
    ASSERT_TRUE(runUntil([&] { return stateKind() != TesselState::Kind::Eliminate; }));
    EXPECT_EQ(progress()->getScore(), 2147483647);
    for (const auto& notice : screen->guiEvents(GUI_EVENT_SCORE)) EXPECT_EQ(notice.b, 2147483647);
    EXPECT_EQ(stateKind(), TesselState::Kind::PassLevel) << "the held target is reached";
}

TEST_F(Board, TheLevelPassBadgeComesWithTheSelectionOnceTheTargetIsReached) {
    // 1000 points already meet the first level's target, so the badge is due with this selection,
    // before any piece has popped.
    progress()->setScore(1000);
    restore({"RRYYGG"});
    tapCell(0, 0);
    EXPECT_EQ(screen->count("levelPass"), 1);
}

TEST_F(Board, TheGroupUnderAPointIsFoundWithoutTakingIt) {
    // Reds and greens each form a bent group of three, worth 5 * 3 * 3 = 45.
    Tessel* b = restore({"RRG", "RGG"});
    const GroupUnder reds = b->groupAt(b->cellCentre(1, 0));
    ASSERT_EQ(reds.cells.size(), 3);
    EXPECT_EQ(reds.points, 45);
    EXPECT_TRUE(b->getSelectStars().empty());
    EXPECT_FALSE(b->getStar(0, 0)->isHighLight());
    EXPECT_EQ(b->groupAt(b->cellCentre(0, 5)).cells.size(), 0);     // an empty cell
    EXPECT_EQ(b->groupAt(eng::Vec2(-500.f, -500.f)).cells.size(), 0);  // beside the board
    EXPECT_EQ(b->groupAt(b->cellCentre(0, 2)).cells.size(), 3);
    // A lone piece is a group of one, worth nothing.
    Tessel* lone = restore({"RG"});
    EXPECT_EQ(lone->groupAt(lone->cellCentre(0, 0)).points, 0);
}

// --- timing -----------------------------------------------------------------------------

TEST_F(Board, APairPopsATenthAndTwoTenthsAfterTheTapAndCollapsesInTheSecondTick) {
    Tessel* b = restore({"YY", "RRG"});
    frame();
    tapCell(0, 0);
    std::vector<float> popTimes;
    float t = 0.f;
    std::optional<TesselState::Kind> kindAtSecondPop;
    for (int i = 0; i < 30; ++i) {
        const size_t before = pops(*screen).size();
        frame();
        t += kFrame;
        if (pops(*screen).size() > before) {
            popTimes.push_back(t);
            // The state is read in the very frame of the second pop. Running at that point means
            // the last pop and the collapse share one tick, with no further tenth in between.
            if (popTimes.size() == 2) kindAtSecondPop = stateKind();
        }
    }
    ASSERT_EQ(popTimes.size(), 2u);
    // Summing kFrame may end a hair under a tenth, hence the small allowance. The upper limit is
    // one frame more, since a pop can come only when a frame runs.
    EXPECT_GE(popTimes[0], 0.1f - 1e-4f);
    EXPECT_LT(popTimes[0], 0.1f + kFrame);
    EXPECT_NEAR(popTimes[1] - popTimes[0], 0.1f, kFrame);
    EXPECT_EQ(kindAtSecondPop, TesselState::Kind::Running);
    EXPECT_EQ(pops(*screen), (std::vector<std::vector<int>>{{0, 0, 5}, {0, 1, 15}}));
    // The yellow piece fell into the emptied cell.
    EXPECT_EQ(b->getStar(0, 0)->getIndex(), StarColor::Yellow);
}

TEST_F(Board, ALongFrameLeavesItsSurplusForTheFollowingFrames) {
    restore({"BBBBBB"});
    tapCell(0, 0);
    // Each update pops at most one piece, however much time has passed. The 0.35 s leave 0.25 s
    // over, which the next frames use up one pop at a time.
    frame(0.35f);
    EXPECT_EQ(pops(*screen).size(), 1u);
    frame();  // 0.25 + 1/60 left: one more
    EXPECT_EQ(pops(*screen).size(), 2u);
    frame();
    EXPECT_EQ(pops(*screen).size(), 3u);
    // The accumulator is now under a tenth again: back to one pop per 0.1 s.
    frame();
    // Here the accumulator holds 0.0833 + 0.0167, almost exactly a tenth, so rounding decides
    // whether the fourth pop falls in this frame or a following one. The test allows both, but
    // never a fifth.
    EXPECT_LE(pops(*screen).size(), 4u);
    frames(3);
    EXPECT_LE(pops(*screen).size(), 4u);
}

// A group size and the sound that each of its pops must make.
struct CandyCase {
    int groupSize;
    const char* sound;
};

class CandySound : public Board, public ::testing::WithParamInterface<CandyCase> {};

// The sound follows the size of the tapped group, not what is left of it: the last piece of a
// group of eight still plays the big one. The second check rules out the other sound mixed in
// between.
TEST_P(CandySound, BigGroupsGetTheBigFlinchOnEveryPop) {
    restore({std::string(static_cast<size_t>(GetParam().groupSize), 'P')});
    tapCell(0, 0);
    ASSERT_TRUE(runUntil([&] { return stateKind() != TesselState::Kind::Eliminate; }));
    EXPECT_EQ(screen->count(GetParam().sound), GetParam().groupSize);
    EXPECT_EQ(screen->count("hit1") + screen->count("hit2"), GetParam().groupSize);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CandySound, ::testing::Values(CandyCase{7, "hit1"}, CandyCase{8, "hit2"}),
                         [](const ::testing::TestParamInfo<CandyCase>& info) {
                             return "group" + std::to_string(info.param.groupSize) + "_" + info.param.sound;
                         });

TEST_F(Board, WhileIdleTheSavedBoardFollowsTheBoard) {
    Picture p = checkerboard();
    // The last line is the bottom row. Its leading pair gives the board a move; without one it
    // would settle during construction and never reach Running.
    p[9] = "RRGRGRGRGR";
    Tessel* b = restore(p);
    frame();
    ASSERT_EQ(stateKind(), TesselState::Kind::Running);
    const unsigned serial = b->getStateSerial();
    // A paint is saved in its own frame (it is paid in that frame too).
    b->OnItemPaint(1, 3, StarColor::Blue);
    EXPECT_EQ(progress()->getBlockIndex(1, 3), 4);
    frames(7);
    EXPECT_EQ(progress()->getBlockIndex(1, 3), 4);
    // The running state is entered afresh every 0.1 s while nothing happens.
    frames(60);
    const unsigned reentries = b->getStateSerial() - serial;
    // 67 frames have passed, about 1.12 s. Six frames per entry give eleven, and seven give nine
    // when rounding pushes each tick into the next frame.
    EXPECT_GE(reentries, 9u);
    EXPECT_LE(reentries, 11u);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) EXPECT_EQ(progress()->getBlockIndex(r, c), colourCode(b->toGrid().colour(r, c)));
}

// --- collapse ---------------------------------------------------------------------------

TEST_F(Board, TwoEmptiedColumnsCloseUpAndThePiecesSlideThere) {
    Picture p;
    for (int r = 0; r < 10; ++r) p.push_back(r % 2 ? "RGPPRGRGRG" : "GRPPGRGRGR");
    p[0] = "RRPPRGRGRG";  // one pair left over, so the game goes on after the collapse
    Tessel* b = restore(p);
    frame();
    // Pointers are kept so that the check below can tell a piece that slid over from another of
    // the same colour.
    Star* before[10][10];
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) before[r][c] = b->getStar(r, c);
    // Columns 2 and 3 are purple from bottom to top, so this one tap takes all twenty pieces and
    // leaves both columns empty.
    tapCell(0, 2);
    ASSERT_TRUE(runUntil([&] { return stateKind() != TesselState::Kind::Eliminate; }));
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Columns right of the gap move two to the left: column 2 now holds what stood in
            // column 4, and column 7 what stood in 9.
            const int was = c < 2 ? c : c + 2;
            ASSERT_EQ(b->getStar(r, c), before[r][was]) << r << "," << c;
            EXPECT_EQ(b->getStar(r, c)->getDestPos(), b->cellCentre(r, c));
        }
        EXPECT_EQ(b->getStar(r, 8), nullptr);
        EXPECT_EQ(b->getStar(r, 9), nullptr);
    }
    // 128 units at 600 per second: about 13 frames, touch closed meanwhile.
    const int closes = screen->closeCount;
    frames(12);
    EXPECT_GT(screen->closeCount, closes);
    EXPECT_FALSE(b->getStar(0, 2)->isAtDestPos());
    frames(2);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(b->getStar(r, c)->getCurPos(), b->cellCentre(r, c));
}

// --- level end ----------------------------------------------------------------------------

struct SettleCase {
    const char* name;
    int startScore;
    Picture picture;
    int left;
    int bonus;
    TesselState::Kind kind;
};

class Settlement : public Board, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(Settlement, PaysTheLeftoverBonusAndDecidesByTheTarget) {
    const SettleCase& c = GetParam();
    // With a clock that moves only when told, the two time stamps in the level record can be
    // checked to the second. The start is taken while the board is built and the end at
    // settlement, so the 42 seconds are added between the restore and the tap.
    eng::Clock::instance().useVirtual(1700000000.0);
    progress()->setScore(c.startScore);
    Tessel* b = restore(c.picture);
    eng::Clock::instance().advance(42.0);
    tapCell(1, 0);
    ASSERT_TRUE(runUntil([&] { return stateKind() != TesselState::Kind::Eliminate; }));
    EXPECT_EQ(stateKind(), c.kind);
    EXPECT_EQ(b->getLeftStarNum(), c.left);
    // The 20 is the pair itself, 5 * 2 * 2.
    EXPECT_EQ(progress()->getScore(), c.startScore + 20 + c.bonus);
    EXPECT_EQ(screen->guiEvents(GUI_EVENT_SCORE).back().b, c.startScore + 20 + c.bonus);
    // The fallback is true, so a key that was never written fails the check instead of passing as
    // false.
    EXPECT_FALSE(store()->getBoolForKey("isStartOrNot", true));
    const bool passed = c.kind == TesselState::Kind::PassLevel;
    EXPECT_EQ(screen->count("levelPass") > 0, passed);
    if (passed) {
        EXPECT_EQ(progress()->getLevelStartScore(), c.startScore + 20 + c.bonus);
    }
    // The level record: start and end clock, pass or fail, level, whole seconds played.
    lmDataVector* queues = lmDataVector::sharedlmDataVector();
    const Json::Value records = queues->get_levels_info();
    // The shared clock goes back to real time before the next assertion, because a failed one
    // leaves the test at once and would keep the clock virtual for later tests.
    eng::Clock::instance().useWall();
    ASSERT_EQ(records.size(), 1u);
    // Records store hashed keys and encoded values, so the expected texts are put through the same
    // two functions rather than decoding the record.
    auto field = [&](const char* key) { return records[0][queues->lmMD5Encode(key)].asString(); };
    EXPECT_EQ(field("flag"), queues->lmToEncode(passed ? "1" : "-1"));
    EXPECT_EQ(field("level"), queues->lmToEncode("1"));
    EXPECT_EQ(field("start"), queues->lmToEncode("1700000000"));
    EXPECT_EQ(field("end"), queues->lmToEncode("1700000042"));
    // The stamps lie 42 seconds apart, yet this stays 0: play time is not the difference between
    // them, and a few frames of play do not fill a whole second.
    EXPECT_EQ(field("runtime"), queues->lmToEncode("0"));
}

// The bonus is 2000 - 20 * n * n for n pieces left: 9 gives 2000 - 1620 = 380, and 10 gives
// nothing. The last two cases sit on either side of the target of 1000, as 980 + 20 passes and 979
// + 20 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, Settlement,
    ::testing::Values(
        SettleCase{"none_left", 0, {"R", "R"}, 0, 2000, TesselState::Kind::PassLevel},
        SettleCase{"nine_left", 0, {"R", "RYGYGYGYGY"}, 9, 380, TesselState::Kind::GameOver},
        SettleCase{"ten_left", 0, {"RB", "RYGYGYGYGY"}, 10, 0, TesselState::Kind::GameOver},
        SettleCase{"exactly_on_target", 980, {"RR........", "YGYGYGYGYG"}, 10, 0, TesselState::Kind::PassLevel},
        SettleCase{"one_short", 979, {"RR........", "YGYGYGYGYG"}, 10, 0, TesselState::Kind::GameOver}),
    [](const ::testing::TestParamInfo<SettleCase>& i) { return std::string(i.param.name); });

TEST_F(Board, LeftoversGoOneATenthAfterAPauseWithTheBonusCountedUp) {
    // The pair brings 20 points and five leftovers bring 1500, far under the fifth level's target,
    // so the game is sure to end in GameOver.
    progress()->setLevel(5);
    Tessel* b = restore({"G", "R", "R", "YGYG"});
    tapCell(1, 0);
    ASSERT_TRUE(runUntil([&] { return stateKind() != TesselState::Kind::Eliminate; }));
    ASSERT_EQ(stateKind(), TesselState::Kind::GameOver);
    ASSERT_EQ(b->getLeftStarNum(), 5);
    screen->forget();
    float t = 0.f;
    std::vector<float> flashes;
    // The popup ends the run; the five seconds merely keep the loop finite if it never comes.
    while (t < 5.f && screen->count("popup") == 0) {
        const int before = screen->count("flash");
        frame();
        t += kFrame;
        if (screen->count("flash") > before) flashes.push_back(t);
    }
    ASSERT_EQ(flashes.size(), 5u);
    // The first piece goes after the pause and one tick of a tenth, together 0.6 s from
    // settlement.
    EXPECT_NEAR(flashes[0], 0.6f, kFrame + 1e-4f);
    for (size_t i = 1; i < flashes.size(); ++i) EXPECT_NEAR(flashes[i] - flashes[i - 1], 0.1f, kFrame);
    std::vector<int> steps;
    for (const ScreenCall& c : screen->named("leftScore")) steps.push_back(c.a);
    // The end wait keeps the board on screen after the last one.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Top row first, right to left: the lone green piece, then the bottom row from the right.
    const auto flashCalls = screen->named("flash");
    EXPECT_EQ(flashCalls.front().a, 3);
    EXPECT_FLOAT_EQ(flashCalls.front().x, b->cellCentre(1, 0).x);
}

TEST_F(Board, AnEmptiedBoardStartsItsEndWaitAtTheFirstTick) {
    restore({"P", "P"});
    tapCell(0, 0);
    ASSERT_TRUE(runUntil([&] { return stateKind() != TesselState::Kind::Eliminate; }));
    ASSERT_EQ(stateKind(), TesselState::Kind::PassLevel);
    screen->forget();
    // 39 frames are 0.65 s, between the first tick at 0.6 s and the second at 0.7 s.
    frames(39);  // the pause and the first tick, not yet the second
    ASSERT_EQ(screen->named("leftScore").size(), 1u);
    // With nothing left to clear, the count is still shown once, at zero, and no piece flashes.
    EXPECT_EQ(screen->named("leftScore")[0].a, 0);
    EXPECT_EQ(screen->count("flash"), 0);
}

TEST_F(Board, PassingMovesOnOnceToTheNextLevelWithAnAdAfterEvenLevels) {
    countHostCalls();
    int built = 0;
    std::vector<std::pair<eng::Node*, eng::Node*>> swaps;
    eng::RefPtr<RecordingScreen> next;
    screens->makeNextLevelScreen = [&]() -> eng::Node* {
        ++built;
        // The level is moved on when the screen is asked for; the saved game since the
        // settlement: the next level, dealt and waiting for that screen.
        EXPECT_EQ(progress()->getLevel(), 3);
        EXPECT_EQ(progress()->getSavedGame().level, 3);
        EXPECT_TRUE(progress()->getSavedGame().inProgress && progress()->isDealWaiting());
        next = RecordingScreen::create();
        return next.get();
    };
    // The swap is noted but not carried out, so the old screen stays and its board keeps running.
    // That is what the frames at the end of the test need.
    screens->swapScreens = [&](eng::Node* o, eng::Node* n) { swaps.push_back({o, n}); };
    progress()->setLevel(2);
    // 2500 is the second level's target, so the level is passed even before the pair and its bonus
    // are added.
    progress()->setScore(2500);
    restore({"R", "R"});
    tapCell(0, 0);
    ASSERT_TRUE(runUntil([&] { return built > 0; }, 400));
    EXPECT_EQ(hostCalls["showAd"], 1);
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps[0].first, screen.get());
    EXPECT_EQ(swaps[0].second, next.get());
    // A screen that stays (the swap did nothing here) must not push the level on again.
    frames(120);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(progress()->getLevel(), 3);
}

TEST_F(Board, MovingOnSwapsTheScreenOutFromInsideItsOwnBoardUpdate) {
    // Real frames: the screen is on stage and its board runs from the scheduler; the swap
    // removes the screen (and so its board) while that board's update is still running.
    eng::Scene* scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);
    eng::Director::instance().drawFrame(kFrame);
    eng::RefPtr<RecordingScreen> next;
    // Unlike the test above, swapScreens is not replaced here, so the scene's children really
    // change.
    screens->makeNextLevelScreen = [&]() -> eng::Node* {
        next = RecordingScreen::create();
        return next.get();
    };
    progress()->setScore(1000);
    restore({"R", "R"});
    scene->addChild(screen.get());
    // From here on drawFrame updates the board through the scheduler, not the test's own frame
    // helper.
    screen->driveFromScheduler();
    tapCell(0, 0);
    // The test's references are given up step by step until the scene alone owns the old screen;
    // otherwise the swap could not destroy it in the middle of its update. The plain pointer is
    // kept for comparing addresses and must not be followed after the swap.
    eng::RefPtr<RecordingScreen> old = screen;
    screen.reset();
    eng::Node* oldNode = old.get();
    old.reset();  // from now on only the scene holds the old screen
    bool swapped = false;
    for (int i = 0; i < 400 && !swapped; ++i) {
        eng::Director::instance().drawFrame(kFrame);
        const auto& children = scene->getChildren();
        swapped = std::find(children.begin(), children.end(), next.get()) != children.end();
    }
    ASSERT_TRUE(swapped);
    EXPECT_EQ(std::find(scene->getChildren().begin(), scene->getChildren().end(), oldNode),
              scene->getChildren().end());
    EXPECT_EQ(progress()->getLevel(), 2);
    // The fixture's own pointer was emptied above, so it is given the screen that is now on stage.
    screen = next;
}

TEST_F(Board, OddLevelsShowNoAdAndAFailedNextScreenStillLeavesTheLevelRaisedOnce) {
    countHostCalls();
    progress()->setLevel(1);
    progress()->setScore(1000);
    // No function for making the next screen is set in this test. The five seconds of frames give
    // the board time for repeated attempts, and the level must still go from 1 to 2 and no
    // further.
    restore({"R", "R"});
    tapCell(0, 0);
    frames(300);
    EXPECT_EQ(hostCalls["showAd"], 0);
    EXPECT_EQ(progress()->getLevel(), 2);
}

TEST_F(Board, LosingOffersTheContinuePopupAndOffersItAgainOnceItHasGone) {
    std::vector<eng::RefPtr<eng::Node>> popups;
    screens->makeContinuePopup = [&]() -> eng::Node* {
        // Checked inside the callback because the order matters: the game must already be marked
        // as not resumable when the popup is requested. The fallback of true makes a missing key
        // fail.
        EXPECT_FALSE(store()->getBoolForKey("continue", true));
        popups.push_back(eng::Node::create());
        return popups.back().get();
    };
    progress()->setLevel(5);
    restore({"R", "R", "G"});
    tapCell(1, 0);
    ASSERT_TRUE(runUntil([&] { return !popups.empty(); }, 400));
    EXPECT_EQ(popups[0]->getParent(), screen.get());
    EXPECT_EQ(popups[0]->getLocalZOrder(), 4);
    EXPECT_TRUE(progress()->getGameoverlayerEnabled());
    EXPECT_GE(screen->count("hideLeft"), 1);
    // A second of frames spans about ten ticks, and none of them may add another popup while the
    // first is up.
    frames(60);
    EXPECT_EQ(popups.size(), 1u);
    // The popup closes (the shop, say, took over and came back): offered again next tick.
    popups[0]->removeFromParent();
    // Taking the popup off the screen does not clear this flag, so the test clears it as well.
    // Seven frames then cover one tick of a tenth.
    progress()->setGameoverlayerEnabled(false);
    frames(7);
    EXPECT_EQ(popups.size(), 2u);
}

// --- state changes ----------------------------------------------------------------------

// A state that replaces itself and then still reads its own fields, as the real states
// are allowed to until their execute returns. Address sanitizer catches an early release.
class SelfReplacingState : public TesselState {
public:
    // Reports itself as Running, a kind the board already knows, so the probe needs no kind of its
    // own.
    SelfReplacingState() : TesselState(Kind::Running) {}
    void enter() override { ++entered; }
    void execute(float) override {
        board_->changeState(GameRunningState::create(board_));
        ++executed;  // touches this state after the change
    }
    void exit() override {}
    int entered = 0;
    int executed = 0;
};

TEST_F(Board, AReplacedStateLivesUntilItsOwnExecuteHasReturned) {
    Tessel* b = restore({"RG"});
    auto* probe = eng::createAutoreleased<SelfReplacingState>(b);
    b->changeState(probe);
    // Draining the pool drops the creation reference and leaves the board as the probe's owner.
    // The change inside execute then gives up that reference while the probe's own code is still
    // running, which is the moment under test.
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(probe->entered, 1);
    frame();
    // Just the address is compared. The probe may be gone by now, so its executed counter must not
    // be read here; entered was checked before the frame for the same reason.
    EXPECT_NE(b->getState(), probe);
    EXPECT_EQ(stateKind(), TesselState::Kind::Running);
}

TEST_F(Board, ChangeStateIgnoresNull) {
    Tessel* b = restore({"RG"});
    TesselState* before = b->getState();
    // The current state must stay in place, because the next frame needs one to execute.
    b->changeState(nullptr);
    EXPECT_EQ(b->getState(), before);
}

}  // namespace
