// The step and time boards on a recording screen: a new game, moves and seconds, popping
// with points left to the screen, the refill by growing pieces, the end of a game, and
// touch on a still board.
#include <cmath>

#include "engine/io/PreferenceFile.h"
#include "game/board/Star.h"
#include "game/progress/Md5.h"
#include "tests/modes/RefillHarness.h"

namespace {

using Picture = std::vector<std::string>;

using mode_boards::pairAtBottomLeft;
using mode_boards::purplesAtTheBottom;
using mode_boards::stripes;

struct ModeCase {
    const char* name;
    bool time;
    GameClass gameClass;
    const char* bestKey;
};

const ModeCase kModes[] = {{"step", false, GameClass::Step, "historyStepScore"}, {"time", true, GameClass::Time, "historyTimeScore"}};
std::string modeName(const ::testing::TestParamInfo<ModeCase>& i) { return i.param.name; }

class NewGame : public RefillTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(NewGame, DealsAFallingBoardAndReportsScoreAndBestWithoutTouchingTheClassicGame) {
    const ModeCase& m = GetParam();
    store()->setIntegerForKey(m.bestKey, 4321);
    const char* const classicKeys[] = {"continue", "curlevel", "curScore", "LevelStartScore", "isContinue", "0_0", "9_9"};
    std::vector<std::string> storedBefore;
    for (const char* key : classicKeys) storedBefore.push_back(eng::PreferenceFile::instance().getString(md5Hex(key)));
    progress()->setGameclassscore(999);
    srand48(11);
    std::vector<int> colours;
    for (int i = 0; i < 100; ++i) colours.push_back(static_cast<int>(lrand48() % 5) + 1);
    RefillBoard* b = m.time ? static_cast<RefillBoard*>(startTime(11)) : startStep(11);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(progress()->getGameclass(), m.gameClass);
    EXPECT_EQ(progress()->getGameclassscore(), 0);
    EXPECT_TRUE(progress()->getIntiating());
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            const Star* s = b->getStar(r, c);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(colourCode(s->getIndex()), colours[static_cast<size_t>(r * 10 + c)]);
            EXPECT_FLOAT_EQ(s->getCurPos().y, b->cellCentre(r, c).y + 960.f + 64.f * static_cast<float>(r));
        }
    ASSERT_EQ(screen->modeEvents(0).size(), 1u);
    EXPECT_EQ(screen->modeEvents(0)[0].b, 0);
    ASSERT_EQ(screen->modeEvents(2).size(), 1u);
    EXPECT_EQ(screen->modeEvents(2)[0].b, 4321);
    EXPECT_EQ(kind(), RefillKind::Init);
    // The classic game's saved board and level are not written.
    for (size_t i = 0; i < storedBefore.size(); ++i)
        EXPECT_EQ(eng::PreferenceFile::instance().getString(md5Hex(classicKeys[i])), storedBefore[i]) << classicKeys[i];

    ASSERT_TRUE(settle());
    EXPECT_FALSE(progress()->getIntiating());
}

INSTANTIATE_TEST_SUITE_P(Modes, NewGame, ::testing::ValuesIn(kModes), modeName);

// Which of one mode's four state classes a state is, as its kind; none for none of them.
template <typename Init, typename Running, typename Eliminate, typename Spawn>
std::optional<RefillKind> classKind(PlayState* state) {
    if (dynamic_cast<Init*>(state)) return RefillKind::Init;
    if (dynamic_cast<Running*>(state)) return RefillKind::Running;
    if (dynamic_cast<Eliminate*>(state)) return RefillKind::Eliminate;
    if (dynamic_cast<Spawn*>(state)) return RefillKind::Spawn;
    return std::nullopt;
}
std::optional<RefillKind> stepClassKind(PlayState* s) {
    return classKind<GameInitStepState, GameRunningStepState, GameEliminateStepState, GameSpawnStepState>(s);
}
std::optional<RefillKind> timeClassKind(PlayState* s) {
    return classKind<GameInitTimeState, GameRunningTimeState, GameEliminateTimeState, GameSpawnTimeState>(s);
}

class OwnStates : public RefillTest, public ::testing::WithParamInterface<ModeCase> {};

// From the deal through a popped pair and its refill, every state a board runs is its own
// mode's class for that kind, never the other mode's, and the kinds come in the game's order.
TEST_P(OwnStates, ABoardRunsOnlyItsOwnModesStatesInTheirOrder) {
    const bool time = GetParam().time;
    RefillBoard* b = time ? static_cast<RefillBoard*>(startTime()) : startStep();
    std::vector<RefillKind> kinds;
    auto watch = [&] {
        PlayState* state = b->getState();
        ASSERT_NE(state, nullptr);
        const RefillKind kind = *b->stateKind();
        EXPECT_EQ((time ? timeClassKind : stepClassKind)(state), kind);
        EXPECT_EQ((time ? stepClassKind : timeClassKind)(state), std::nullopt);
        if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
    };
    watch();
    ASSERT_TRUE(stepUntil([&] {
        watch();
        return kind() == RefillKind::Running && screen->touchOpen;
    }));
    paint(pairAtBottomLeft());
    tap(0, 0);
    ASSERT_TRUE(stepUntil([&] {
        watch();
        return kinds.size() == 5;
    }));
    EXPECT_EQ(kinds, (std::vector<RefillKind>{RefillKind::Init, RefillKind::Running, RefillKind::Eliminate,
                                       RefillKind::Spawn, RefillKind::Running}));
}

INSTANTIATE_TEST_SUITE_P(Modes, OwnStates, ::testing::ValuesIn(kModes), modeName);

TEST_F(RefillTest, NeedsEveryPartOfAScreen) {
    // Only the copy of the links loses its touch part, so the second case still gets complete
    // links and fails for its null second argument alone.
    BoardScreen noTouch = screen->links();
    noTouch.touch = nullptr;
    EXPECT_EQ(TesselStep::create(noTouch, screen.get()), nullptr);
    EXPECT_EQ(TesselTime::create(screen->links(), nullptr), nullptr);
}

TEST_F(RefillTest, ALonePieceSpendsNoMoveAndOnlyClearsTheGroupLine) {
    TesselStep* b = startStep();
    ASSERT_TRUE(settle());
    paint(stripes());
    screen->forget();
    // No frame runs between here and the last check, so the idle re-settling cannot change the
    // serial; only the tap could.
    const unsigned serial = b->getStateSerial();
    tap(4, 4);
    EXPECT_EQ(b->getMoves(), 30);
    EXPECT_EQ(screen->count("steps"), 0);
    // The group line is mode event 1, with the piece count in b and the points in c. A lone piece
    // sends 0 and 0, which clears it.
    ASSERT_EQ(screen->modeEvents(1).size(), 1u);
    EXPECT_EQ(screen->modeEvents(1)[0].b, 0);
    EXPECT_EQ(screen->modeEvents(1)[0].c, 0);
    EXPECT_EQ(b->getStateSerial(), serial);
    EXPECT_FALSE(b->getStar(4, 4)->isHighLight());
}

TEST_F(RefillTest, AGroupOfTwoSpendsAMoveAndLeavesItsFivePlusFifteenToTheScreen) {
    TesselStep* b = startStep();
    ASSERT_TRUE(settle());
    paint(pairAtBottomLeft());
    screen->forget();
    tap(0, 0);
    EXPECT_EQ(b->getMoves(), 29);
    ASSERT_EQ(screen->named("steps").size(), 1u);
    EXPECT_EQ(screen->named("steps")[0].a, 29);
    EXPECT_EQ(kind(), RefillKind::Eliminate);
    ASSERT_EQ(screen->modeEvents(1).size(), 1u);
    EXPECT_EQ(screen->modeEvents(1)[0].b, 2);
    EXPECT_EQ(screen->modeEvents(1)[0].c, 20);
    EXPECT_EQ(screen->count("congrats"), 0);
    ASSERT_TRUE(stepUntil([&] { return kind() != RefillKind::Eliminate; }));
    EXPECT_EQ(flyingPoints(), (std::vector<int>{5, 15}));
    // The board pays nothing itself: the screen adds each number when it lands.
    EXPECT_EQ(progress()->getGameclassscore(), 0);
    EXPECT_TRUE(screen->modeEvents(0).empty());
}

struct PraiseCase {
    const char* name;
    int pieces;    // a row of this many purples at the bottom
    bool item;     // taken by the lightning instead of a tap
    bool praised;
};

class Praise : public RefillTest, public ::testing::WithParamInterface<PraiseCase> {};

TEST_P(Praise, FiveTappedOrSixByAnItemArePraisedAndItemsSpendNoMove) {
    const PraiseCase& c = GetParam();
    TesselStep* b = startStep();
    ASSERT_TRUE(settle());
    paint(purplesAtTheBottom(c.pieces));
    screen->forget();
    if (c.item) b->OnItemLightning(StarColor::Purple);
    else tap(0, 0);
    EXPECT_EQ(kind(), RefillKind::Eliminate);
    EXPECT_EQ(screen->count("congrats"), c.praised ? 1 : 0);
    EXPECT_EQ(b->getMoves(), c.item ? 30 : 29);
}

INSTANTIATE_TEST_SUITE_P(Cases, Praise,
                         ::testing::Values(PraiseCase{"tap_four", 4, false, false}, PraiseCase{"tap_five", 5, false, true},
                                           PraiseCase{"lightning_five", 5, true, false},
                                           PraiseCase{"lightning_six", 6, true, true}),
                         [](const ::testing::TestParamInfo<PraiseCase>& i) { return std::string(i.param.name); });

TEST_F(RefillTest, EmptiedCellsRegrowInPlaceAndAnEmptiedColumnClosesUp) {
    TesselStep* b = startStep();
    ASSERT_TRUE(settle());
    // Column 3 all blue (no other blue touches it): popping it empties the column, which
    // closes up; column 9 regrows.
    Picture p = stripes();
    for (std::string& line : p) line[3] = 'B';
    paint(p);
    Star* shifted = b->getStar(0, 4);
    tap(0, 3);
    ASSERT_TRUE(stepUntil([&] { return kind() == RefillKind::Spawn; }));
    // The pieces of columns 4..9 slide one column left; column 9 grows anew, in place.
    EXPECT_EQ(b->getStar(0, 3), shifted);
    for (int r = 0; r < 10; ++r) {
        const Star* grown = b->getStar(r, 9);
        ASSERT_NE(grown, nullptr);
        EXPECT_FLOAT_EQ(grown->getCurScale(), RefillBoard::kSpawnScale);
        EXPECT_EQ(grown->getCurPos(), b->cellCentre(r, 9));
        EXPECT_EQ(grown->getDestPos(), b->cellCentre(r, 9));
    }
    EXPECT_FALSE(screen->touchOpen);
    int frames = 0;
    while (kind() == RefillKind::Spawn && frames < 100) {
        step();
        ++frames;
    }
    // 0.02 to 1.0 at 3 a second: about a third of a second.
    EXPECT_NEAR(frames, 20, 2);
    EXPECT_EQ(kind(), RefillKind::Running);
    EXPECT_EQ(b->getLeftStarNum(), 100);
    for (int r = 0; r < 10; ++r) EXPECT_FLOAT_EQ(b->getStar(r, 9)->getCurScale(), 1.f);
    EXPECT_TRUE(screen->touchOpen);
}

TEST_F(RefillTest, AnIdleBoardReSettlesEveryTenthWithoutClosingTouch) {
    TesselStep* b = startStep();
    ASSERT_TRUE(settle());
    paint(stripes());
    const BoardGrid before = b->toGrid();
    const unsigned serial = b->getStateSerial();
    screen->forget();
    for (int i = 0; i < 60; ++i) {
        step();
        ASSERT_TRUE(screen->touchOpen) << "frame " << i;
    }
    EXPECT_EQ(screen->closeCount, 0);
    EXPECT_EQ(kind(), RefillKind::Running);
    EXPECT_GE(b->getStateSerial() - serial, 9u);
    EXPECT_EQ(b->toGrid(), before);
}

TEST_F(RefillTest, TheThirtiethGroupEndsTheGameOnceItHasPoppedAndRefilled) {
    TesselStep* b = startStep();
    for (int move = 0; move < 30; ++move) {
        ASSERT_TRUE(settle()) << "move " << move;
        paint(pairAtBottomLeft());
        tap(0, 0);
        ASSERT_EQ(b->getMoves(), 29 - move);
    }
    // The outcome is known in the next frame, with the pair's 20 points still to pop; the
    // last group still pops, the board still refills, and only then is the end asked for.
    EXPECT_EQ(kind(), RefillKind::Eliminate);
    step();
    ASSERT_EQ(screen->count("outcome"), 1);
    EXPECT_EQ(screen->named("outcome")[0].a, 20);
    EXPECT_EQ(screen->count("result"), 0);
    ASSERT_TRUE(stepUntil([&] { return screen->count("result") > 0; }));
    EXPECT_EQ(pointsFlownAfterTheOutcome(), 20);
    EXPECT_EQ(screen->count("outcome"), 1);
    EXPECT_EQ(kind(), RefillKind::Running);
    EXPECT_EQ(b->getLeftStarNum(), 100);
    EXPECT_EQ(flyingPoints().size(), 60u);
    // No 31st group: touch stays shut and a tap that comes anyway takes nothing.
    EXPECT_FALSE(screen->touchOpen);
    paint(pairAtBottomLeft());
    tap(0, 0);
    EXPECT_EQ(kind(), RefillKind::Running);
    EXPECT_TRUE(b->getSelectStars().empty());
    EXPECT_EQ(b->getMoves(), 0);
    steps(30);
    EXPECT_FALSE(screen->touchOpen);
}

TEST_F(RefillTest, TheCountdownStartsWhenTheDealLandsAndBeepsForTheLastSixCounts) {
    TesselTime* b = startTime();
    while (kind() == RefillKind::Init) {
        EXPECT_FALSE(b->isCountingDown());
        step();
    }
    EXPECT_TRUE(b->isCountingDown());
    EXPECT_EQ(b->getSeconds(), 60);
    screen->forget();
    steps(59);
    EXPECT_EQ(b->getSeconds(), 60);
    steps(2);
    EXPECT_EQ(b->getSeconds(), 59);
    ASSERT_TRUE(stepUntil([&] { return b->getSeconds() == 0; }, 60 * 60));
    // Each beep comes with the count it announces, shown right after it.
    std::vector<int> beeped;
    std::vector<int> shown;
    bool beep = false;
    for (const ScreenCall& call : screen->calls) {
        if (call.what == "beep") beep = true;
        if (call.what != "seconds") continue;
        shown.push_back(call.a);
        if (beep) beeped.push_back(call.a);
        beep = false;
    }
    EXPECT_EQ(beeped, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(shown.size(), 60u);
    // Past the end the counter stays at 0, silently.
    steps(120);
    EXPECT_EQ(b->getSeconds(), 0);
    EXPECT_EQ(screen->count("beep"), 6);
    EXPECT_GT(screen->count("result"), 0);
}

TEST_F(RefillTest, ALongFrameCountsOneSecondAndLeavesTheRestForTheNextFrames) {
    TesselTime* b = startTime();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(b->isCountingDown());
    const int before = b->getSeconds();
    const float fraction = b->getSecondFraction();
    // At most one second is taken per frame and the remainder is kept. Starting from a fraction
    // near 0, 2.5 s takes one second and leaves 1.5; the next frame takes another and leaves about
    // 0.52; the one after takes none.
    step(2.5f);
    EXPECT_EQ(b->getSeconds(), before - 1);
    EXPECT_NEAR(b->getSecondFraction(), fraction + 1.5f, 1e-4f);
    step();
    EXPECT_EQ(b->getSeconds(), before - 2);
    step();
    EXPECT_EQ(b->getSeconds(), before - 2);
}

TEST_F(RefillTest, TimeRunningOutDuringAPopFinishesThePopAndTheRefillFirst) {
    TesselTime* b = startTime();
    ASSERT_TRUE(stepUntil([&] { return b->isCountingDown() && b->getSeconds() == 1; }, 80 * 60));
    ASSERT_TRUE(settle());
    paint(purplesAtTheBottom(10));
    tap(0, 0);
    ASSERT_EQ(kind(), RefillKind::Eliminate);
    ASSERT_TRUE(stepUntil([&] { return b->getSeconds() == 0; }));
    EXPECT_NE(kind(), RefillKind::Running);
    // Known in the frame the last second went, with what of the group was still to pop.
    ASSERT_EQ(screen->count("outcome"), 1);
    EXPECT_EQ(screen->count("result"), 0);
    ASSERT_TRUE(stepUntil([&] { return screen->count("result") > 0; }));
    EXPECT_EQ(flyingPoints().size(), 10u);
    EXPECT_EQ(pointsFlownAfterTheOutcome(), screen->named("outcome")[0].a);
    EXPECT_EQ(screen->count("outcome"), 1);
    EXPECT_EQ(b->getLeftStarNum(), 100);
}

TEST_F(RefillTest, ABoardWhoseTopCornerCouldNotBeMadeStillStarts) {
    // The colour the deal draws last, for (9, 9), has no frame: every piece of it fails.
    srand48(5);
    long last = 0;
    for (int i = 0; i < 100; ++i) last = lrand48();
    const StarColor missing = BoardGrid::colourFromRandom(last);
    eng::SpriteFrameCache::instance().removeSpriteFrameByName(Star::framePathOf(missing));
    TesselStep* b = startStep(5);
    ASSERT_EQ(b->getStar(9, 9), nullptr);
    ASSERT_TRUE(stepUntil([&] { return kind() == RefillKind::Running; }, 600));
    EXPECT_LT(b->getLeftStarNum(), 100);
}

}  // namespace
