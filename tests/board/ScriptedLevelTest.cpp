// One classic level played start to finish through the board's own operations, against
// a paper model of the rules: the model deals the same seeded colours, picks the same
// taps, and adds up 5 * n^2 per group plus the leftover bonus. The board must end on the
// model's score and then take the right next step.
#include "tests/board/BoardHarness.h"

namespace {

struct Model {
    std::vector<GridCell> taps;
    int groupPoints = 0;
    int left = 0;
    int bonus = 0;
};

// Greedy player on the paper board: always the biggest group, the lowest-left on ties.
Model playOnPaper(long seed) {
    srand48(seed);
    BoardGrid grid;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) grid.place(r, c, colourFromCode(static_cast<int>(lrand48() % 5) + 1), r * 10 + c);
    Model m;
    while (!grid.isLevelEnd()) {
        CellList best;
        GridCell bestTap;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                const CellList g = grid.floodFill(r, c);
                if (g.size() > best.size()) {
                    best = g;
                    bestTap = {r, c};
                }
            }
        m.taps.push_back(bestTap);
        m.groupPoints += 5 * best.size() * best.size();
        for (const GridCell& cell : best) grid.clear(cell.row, cell.col);
        grid.collapse();
    }
    m.left = grid.pieceCount();
    m.bonus = m.left < 10 ? 2000 - 20 * m.left * m.left : 0;
    return m;
}

struct ScriptCase {
    const char* name;
    long seed;
    int level;
    int startScore;
    bool expectNextLevel;
};

class ScriptedLevel : public BoardTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptedLevel, EndsOnTheModelsScoreAndTakesTheRightNextStep) {
    const ScriptCase& sc = GetParam();
    const Model model = playOnPaper(sc.seed);
    const int finalScore = sc.startScore + model.groupPoints + model.bonus;
    // The level's target, worked out by hand from its rule.
    int target = 1000;
    if (sc.level >= 2) target = 2500;
    for (int n = 3; n <= sc.level; ++n) target += 20 * n + 1940;
    ASSERT_EQ(finalScore >= target, sc.expectNextLevel) << "pick another seed for this case";
    // Seed 4 leaves nine pieces, so the leftover bonus is really paid.
    EXPECT_EQ(model.left, 9);
    EXPECT_EQ(model.bonus, 380);

    int nextScreens = 0, popups = 0;
    eng::RefPtr<RecordingScreen> next;
    screens->makeNextLevelScreen = [&]() -> eng::Node* {
        ++nextScreens;
        next = RecordingScreen::create();
        return next.get();
    };
    screens->swapScreens = [](eng::Node*, eng::Node*) {};
    screens->makeContinuePopup = [&]() -> eng::Node* {
        ++popups;
        return eng::Node::create();
    };

    progress()->setLevel(sc.level);
    progress()->setScore(sc.startScore);
    srand48(sc.seed);
    Tessel* b = build();
    for (const GridCell& tap : model.taps) {
        ASSERT_TRUE(runUntil([&] {
            if (!screen->touchOpen || stateKind() != TesselState::Kind::Running) return false;
            for (int r = 0; r < 10; ++r)
                for (int c = 0; c < 10; ++c)
                    if (b->getStar(r, c) && !b->getStar(r, c)->hasArrived()) return false;
            return true;
        })) << "the board never opened for the next tap";
        tapCell(tap.row, tap.col);
        ASSERT_EQ(stateKind(), TesselState::Kind::Eliminate) << "tap (" << tap.row << "," << tap.col << ")";
    }
    ASSERT_TRUE(runUntil(
        [&] { return stateKind() == TesselState::Kind::PassLevel || stateKind() == TesselState::Kind::GameOver; }));
    EXPECT_EQ(b->getLeftStarNum(), model.left);
    // The last two score notices: after the last pop, and with the bonus.
    const auto scores = screen->guiEvents(GUI_EVENT_SCORE);
    ASSERT_GE(scores.size(), 2u);
    EXPECT_EQ(scores[scores.size() - 1].b - scores[scores.size() - 2].b, model.bonus);
    EXPECT_EQ(progress()->getScore(), finalScore);

    ASSERT_TRUE(runUntil([&] { return nextScreens + popups > 0; }, 2000));
    // What a game ended now comes back to: the next level with the score earned, or (lost)
    // nothing to resume.
    const ClassicSave& saved = progress()->getSavedGame();
    EXPECT_EQ(saved.inProgress, sc.expectNextLevel);
    if (sc.expectNextLevel) {
        EXPECT_EQ(nextScreens, 1);
        EXPECT_EQ(popups, 0);
        EXPECT_EQ(progress()->getLevel(), sc.level + 1);
        EXPECT_EQ(progress()->getLevelStartScore(), finalScore);
        EXPECT_EQ(saved.level, sc.level + 1);
        EXPECT_EQ(saved.score, finalScore);
    } else {
        EXPECT_EQ(nextScreens, 0);
        EXPECT_EQ(popups, 1);
        EXPECT_EQ(progress()->getLevel(), sc.level);
        EXPECT_TRUE(progress()->getGameoverlayerEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptedLevel,
                         ::testing::Values(ScriptCase{"first_level_passed", 4, 1, 0, true},
                                           ScriptCase{"eighth_level_lost", 4, 8, 0, false}),
                         [](const ::testing::TestParamInfo<ScriptCase>& i) { return std::string(i.param.name); });

}  // namespace
