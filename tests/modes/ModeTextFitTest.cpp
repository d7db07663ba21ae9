// The step and time screens' texts fit where they are shown, in both languages and in a 2:3
// and a tall frame: the mode banner on screen, every HUD number at its longest in its box,
// and the result screen's score and balance at seven digits in theirs, clear of the star
// and the "+".
#include <map>
#include <string>
#include <tuple>

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Label.h"
#include "game/modes/ModeScreen.h"
#include "game/modes/RefillBoard.h"
#include "game/modes/Resultlayer.h"
#include "game/modes/TesselStep.h"
#include "game/modes/TesselTime.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/shell/VisibleRect.h"
#include "tests/modes/ModeSession.h"
#include "tests/support/FitChecks.h"

namespace {

using fit::describe;
// The longest number the layouts are held to, seven digits.
constexpr int kLongest = fit::kLongestNumber;

// The counter's name serves twice, as the role of its label and as the name of its HUD box. The
// game class is what the result screen tests set, since they open that screen without playing the
// mode.
struct Mode {
    const char* name;
    const char* counter;
    GameClass gameClass;
};

class ModeTextFitting : public ModeSession,
                        public ::testing::WithParamInterface<std::tuple<Mode, const char*, eng::Size>> {
protected:
    const Mode& mode() const { return std::get<0>(GetParam()); }
    const char* language() const { return std::get<1>(GetParam()); }
    // The frame is sized after the base set-up and before any boot, so that every screen is laid
    // out for this shape from the start.
    void SetUp() override {
        ModeSession::SetUp();
        eng::Director::instance().setFrameSize(std::get<2>(GetParam()).width, std::get<2>(GetParam()).height);
    }
    // Returns when the HUD is complete, which is before the board comes; a test that needs the
    // board has to wait for it as well.
    void bootScreen() {
        boot(mode().name, language());
        ASSERT_NE(screen(), nullptr);
        ASSERT_TRUE(waitFor([&] { return screen()->isCompleted(); }, 5.f));
    }
};

}  // namespace

TEST_P(ModeTextFitting, TheModeBannerStaysOnScreen) {
    bootScreen();
    wait(0.9f);  // both lines have come in to the centre
    const eng::Rect visible = VisibleRect::getVisibleRect();
    // The cast gives null both for a missing child and for one that is not a label, so the
    // assertion below covers either case. An empty line would fit anywhere, hence the check on its
    // text.
    for (const char* name : {"banner_mode", "banner_ready"}) {
        auto* line = dynamic_cast<eng::Label*>(screen()->getChildByName(name));
        ASSERT_NE(line, nullptr) << name;
        EXPECT_FALSE(line->getString().empty()) << name;
        EXPECT_TRUE(fit::inside(line->boundingBox(), visible)) << name << " " << describe(line->boundingBox());
    }
}

TEST_P(ModeTextFitting, EveryHudNumberAtItsLongestFitsItsBox) {
    bootScreen();
    std::map<std::string, eng::Rect> boxes;
    // The boxes are copied into a map by name so that each label can be matched with its own.
    for (const auto& [name, box] : screen()->hudBoxes()) boxes[name] = box;
    // A failed assertion in here leaves only the lambda, so the remaining labels are still
    // checked.
    auto check = [&](const char* role, const char* boxName) {
        eng::Label* label = screen()->labelFor(role);
        ASSERT_NE(label, nullptr) << role;
        // Checked before the lookup below, because operator[] on a map would quietly add an empty
        // rectangle for an unknown name.
        ASSERT_TRUE(boxes.count(boxName)) << boxName;
        EXPECT_TRUE(fit::across(label->boundingBox(), boxes[boxName]))
            << role << " \"" << label->getString() << "\" " << describe(label->boundingBox()) << " in "
            << describe(boxes[boxName]);
    };
    // The counter never shows more than it starts with.
    wait(0.3f);
    // The counter is measured first, while it still shows its starting 30 or 60 and before the
    // other numbers are filled in.
    check(mode().counter, mode().counter);

    // The scores are set on the board itself, and board() is null until the opening is over.
    ASSERT_TRUE(waitUntilPlayable());
    board()->setScore(kLongest);
    board()->setHistoryScore(kLongest);
    ViveRazeManager* progress = getViveRazeManager();
    progress->setNumBombs(kLongest);
    progress->setNumBombLeft(kLongest);
    progress->setNumPaintLeft(kLongest);
    progress->setNumRefreshLeft(kLongest);
    progress->setNumLightningLeft(kLongest);
    wait(1.2f);  // the once-a-second refresh has shown the items; the pulses have settled
    // Labels and boxes are paired by hand because their names differ: the label "bombs" sits in
    // the box "bomb", "refreshes" in "refresh".
    const struct {
        const char* role;
        const char* box;
    } numbers[] = {{"score", "score"},     {"best", "best"},         {"currency", "currency"},
                   {"bombs", "bomb"},      {"paints", "paint"},      {"refreshes", "refresh"},
                   {"lightnings", "lightning"}};
    for (const auto& number : numbers) {
        // The text is confirmed first; a label that still showed a short number would fit its box
        // and prove nothing.
        EXPECT_EQ(screen()->labelFor(number.role)->getString(), std::to_string(kLongest)) << number.role;
        check(number.role, number.box);
    }
    // The balance must also end before the add button that shares its row.
    EXPECT_FALSE(screen()->labelFor("currency")->boundingBox().intersects(boxes["add"]));
}

// Here the result screen is opened directly, with the progress values set beforehand so that it
// finds them when it is built.
TEST_P(ModeTextFitting, TheResultsScoreAndBalanceAtSevenDigitsFitTheirPlates) {
    bootMenu(language());
    ViveRazeManager* progress = getViveRazeManager();
    // Ten rewards come in on top of the balance: the last one shown makes it the longest.
    progress->setNumBombs(kLongest - Resultlayer::kMaxRewards);
    progress->setGameclass(mode().gameClass);
    // The largest score also earns the full number of rewards, which lifts the balance from
    // kLongest - kMaxRewards to exactly kLongest.
    progress->setGameclassscore(kLongest);
    eng::Director::instance().replaceScene(Resultlayer::scene());
    frames(1);
    ASSERT_NE(result(), nullptr);
    // The buttons come on after the rewards have been shown; measured earlier, the balance would
    // not be at its final value yet.
    ASSERT_TRUE(waitFor([&] { return result()->buttonsEnabled(); }, 15.f));
    wait(0.6f);  // the balance has counted the last reward in
    eng::Armature* panel = result()->getPanel();
    ASSERT_NE(panel, nullptr);
    const eng::Rect score = result()->getScoreLabel()->boundingBox();
    const eng::Rect balance = result()->getCurrencyLabel()->boundingBox();
    EXPECT_EQ(result()->getScoreLabel()->getString(), std::to_string(kLongest));
    EXPECT_EQ(result()->getCurrencyLabel()->getString(), std::to_string(kLongest));
    EXPECT_TRUE(fit::across(score, boneBox(panel, "score_plate")))
        << describe(score) << " in " << describe(boneBox(panel, "score_plate"));
    EXPECT_TRUE(fit::across(balance, boneBox(panel, "box_starnum")))
        << describe(balance) << " in " << describe(boneBox(panel, "box_starnum"));
    // These two stand beside the balance, so a number that grew too wide would run into one of
    // them.
    EXPECT_FALSE(balance.intersects(boneBox(panel, "star_icon"))) << describe(balance);
    EXPECT_FALSE(balance.intersects(boneBox(panel, "btn_add"))) << describe(balance);
}

// The goal panel of a tall frame: the goal line at its longest, the new-best caption and the
// counter's caption stay on the plate; at 2:3 there is none.
TEST_P(ModeTextFitting, TheGoalPanelsLinesStayOnItsPlate) {
    // Both modes' bests are set, so the same lines serve either parameter. At one below the
    // longest number, the best can still be beaten by a seven-digit score.
    ViveRazeManager* progress = getViveRazeManager();
    progress->setHistoryStepScore(kLongest - 1);
    progress->setHistoryTimeScore(kLongest - 1);
    bootScreen();
    const GoalPanel& goal = screen()->getGoalPanel();
    // 960 / 640 is exactly 1.5 and has no panel, while 975 / 450 (about 2.17) and 840 / 360 (about
    // 2.33) do.
    if (std::get<2>(GetParam()).height / std::get<2>(GetParam()).width <= 1.5f) {
        EXPECT_FALSE(goal.built());
        return;
    }
    ASSERT_TRUE(goal.built());
    const eng::Rect plate = goal.plateRect();
    EXPECT_TRUE(fit::inside(plate, VisibleRect::getVisibleRect())) << describe(plate);
    eng::Node* counter = screen()->getChildByName("counterCaption");
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(fit::inside(counter->boundingBox(), plate)) << describe(counter->boundingBox());
    // The three scores are the start, one point short of the best, which is kLongest - 1, and one
    // point above it, so the lines are measured on both sides of the new best.
    for (int score : {0, kLongest - 2, kLongest}) {
        progress->setGameclassscore(score);
        frames(1);
        // At the last score the quotient is a hair above 1. The tolerance is wider than that
        // excess, so a share held at 1 passes too.
        EXPECT_NEAR(goal.goalShare(), static_cast<float>(score) / (kLongest - 1), 0.001f);
        for (eng::Label* line : {goal.captionLabel(), goal.valueLabel()}) {
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(fit::inside(line->boundingBox(), plate))
                << line->getName() << " \"" << line->getString() << "\" " << describe(line->boundingBox());
        }
        // Each line may fit the plate and still cover the other, so the two are compared with each
        // other as well.
        EXPECT_FALSE(goal.captionLabel()->boundingBox().intersects(goal.valueLabel()->boundingBox()));
    }
}

// The result screen's best score, its new-best line and what the slots pay stay on the panel
// and clear of the slots and the score plate.
TEST_P(ModeTextFitting, TheResultsLinesFitThePanel) {
    bootMenu(language());
    ViveRazeManager* progress = getViveRazeManager();
    progress->setGameclass(mode().gameClass);
    progress->setGameclassscore(kLongest);
    // The stored best equals the score, as it does after a real game, where each landing above the
    // best is kept at once. The result must still count as a new best, or the "newBest" line would
    // not be there to measure.
    progress->setHistoryStepScore(kLongest);
    progress->setHistoryTimeScore(kLongest);
    eng::Director::instance().replaceScene(Resultlayer::scene(0));
    frames(1);
    ASSERT_NE(result(), nullptr);
    ASSERT_TRUE(result()->isNewBest());
    wait(0.5f);
    eng::Armature* panel = result()->getPanel();
    ASSERT_NE(panel, nullptr);
    // The area the lines may use: 20 units in from each side of the panel, hence the width less
    // 40, and in height from the foot of the bottom piece to the top of the top piece.
    const eng::Rect inner(boneBox(panel, "panel").minX() + 20.f, boneBox(panel, "panel_bottom").minY(),
                          boneBox(panel, "panel").size.width - 40.f,
                          boneBox(panel, "panel_top").maxY() - boneBox(panel, "panel_bottom").minY());
    // What the lines must not touch: the score plate, the trophy and two of the slots.
    std::vector<eng::Rect> others = {boneBox(panel, "score_plate"), boneBox(panel, "trophy"), boneBox(panel, "box1"),
                                     boneBox(panel, "box5")};
    for (const char* name : {"best", "newBest", "slotsHint"}) {
        eng::Node* line = result()->getChildByName(name);
        ASSERT_NE(line, nullptr) << name;
        const eng::Rect box = line->boundingBox();
        EXPECT_TRUE(fit::inside(box, inner)) << name << " " << describe(box);
        for (const eng::Rect& other : others) EXPECT_FALSE(box.intersects(other)) << name << " " << describe(box);
    }
    // The label holds a caption as well as the number, so the number is searched for in the text
    // instead of being compared with the whole of it.
    EXPECT_EQ(static_cast<eng::Label*>(result()->getChildByName("best"))->getString().find(std::to_string(kLongest)) !=
                  std::string::npos,
              true);
}

// Two modes, two languages and three frames make 12 runs of each test above.
INSTANTIATE_TEST_SUITE_P(ModesLanguagesAndShapes, ModeTextFitting,
                         ::testing::Combine(::testing::Values(Mode{"step", "moves", TesselStep::kGameClass},
                                                              Mode{"time", "seconds", TesselTime::kGameClass}),
                                            ::testing::Values("en", "zh"),
                                            ::testing::Values(eng::Size(640, 960), eng::Size(450, 975),
                                                              eng::Size(360, 840))),
                         [](const auto& info) {
                             // Gives names such as "step_en_640x960". The sizes are cast to int
                             // because a float would print as 640.000000, and a test name may not
                             // contain a dot.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param) + "_" +
                                    std::to_string(static_cast<int>(std::get<2>(info.param).width)) + "x" +
                                    std::to_string(static_cast<int>(std::get<2>(info.param).height));
                         });
