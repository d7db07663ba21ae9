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
constexpr int kLongest = fit::kLongestNumber;

// One mode under test. The counter names both the HUD label and the box it must fit in, and the
// game class tells the result screen which mode was played.
struct Mode {
    const char* name;
    const char* counter;
    int gameClass;
};

// The parameters are the mode, the language and the frame size, in that order; the accessors and
// the name generator pick them out by position.
class ModeTextFitting : public ModeSession,
                        public ::testing::WithParamInterface<std::tuple<Mode, const char*, eng::Size>> {
protected:
    const Mode& mode() const { return std::get<0>(GetParam()); }
    const char* language() const { return std::get<1>(GetParam()); }
    void SetUp() override {
        ModeSession::SetUp();
        // The frame size is set before a test launches the game, so the screens are laid out for
        // it from the start.
        eng::Director::instance().setFrameSize(std::get<2>(GetParam()).width, std::get<2>(GetParam()).height);
    }
    void bootScreen() {
        boot(mode().name, language());
        ASSERT_NE(screen(), nullptr);
        // The HUD is measured only after the screen reports itself complete; until then its labels
        // may not be in place.
        ASSERT_TRUE(waitFor([&] { return screen()->isCompleted(); }, 5.f));
    }
};

}  // namespace

TEST_P(ModeTextFitting, TheModeBannerStaysOnScreen) {
    bootScreen();
    wait(0.9f);  // both lines have come in to the centre
    const eng::Rect visible = VisibleRect::getVisibleRect();
    for (const char* name : {"banner_mode", "banner_ready"}) {
        auto* line = dynamic_cast<eng::Label*>(screen()->getChildByName(name));
        // The cast gives null both for a missing child and for one that is not a label, so this
        // check covers the two.
        ASSERT_NE(line, nullptr) << name;
        EXPECT_FALSE(line->getString().empty()) << name;
        EXPECT_TRUE(fit::inside(line->boundingBox(), visible)) << name << " " << describe(line->boundingBox());
    }
}

TEST_P(ModeTextFitting, EveryHudNumberAtItsLongestFitsItsBox) {
    bootScreen();
    std::map<std::string, eng::Rect> boxes;
    for (const auto& [name, box] : screen()->hudBoxes()) boxes[name] = box;
    auto check = [&](const char* role, const char* boxName) {
        eng::Label* label = screen()->labelFor(role);
        ASSERT_NE(label, nullptr) << role;
        // The box name is looked up with count first, because operator[] on the map would quietly
        // add an empty box for a misspelt name. A failed ASSERT ends only this lambda call, so the
        // remaining numbers are still checked.
        ASSERT_TRUE(boxes.count(boxName)) << boxName;
        EXPECT_TRUE(fit::across(label->boundingBox(), boxes[boxName]))
            << role << " \"" << label->getString() << "\" " << describe(label->boundingBox()) << " in "
            << describe(boxes[boxName]);
    };
    // The counter never shows more than it starts with.
    wait(0.3f);
    // The counter is measured at its starting value, 30 or 60, before the board arrives and play
    // begins to lower it.
    check(mode().counter, mode().counter);

    ASSERT_TRUE(waitUntilPlayable());
    // Score and best are set on the board itself, which exists only once play has begun. The
    // currency and the items go through the progress manager and reach the HUD by its periodic
    // refresh, hence the wait below.
    board()->setScore(kLongest);
    board()->setHistoryScore(kLongest);
    ViveRazeManager* progress = getViveRazeManager();
    progress->setNumBombs(kLongest);
    progress->setNumBombLeft(kLongest);
    progress->setNumPaintLeft(kLongest);
    progress->setNumRefreshLeft(kLongest);
    progress->setNumLightningLeft(kLongest);
    wait(1.2f);  // the once-a-second refresh has shown the items; the pulses have settled
    const struct {
        const char* role;
        const char* box;
    } numbers[] = {{"score", "score"},     {"best", "best"},         {"currency", "currency"},
                   {"bombs", "bomb"},      {"paints", "paint"},      {"refreshes", "refresh"},
                   {"lightnings", "lightning"}};
    for (const auto& number : numbers) {
        // The text is compared before the fit, because a label still showing a short old number
        // would fit its box and prove nothing.
        EXPECT_EQ(screen()->labelFor(number.role)->getString(), std::to_string(kLongest)) << number.role;
        check(number.role, number.box);
    }
    // Fitting its own box does not rule out touching a neighbour, so the currency is also held
    // clear of the add button.
    EXPECT_FALSE(screen()->labelFor("currency")->boundingBox().intersects(boxes["add"]));
}

TEST_P(ModeTextFitting, TheResultsScoreAndBalanceAtSevenDigitsFitTheirPlates) {
    bootMenu(language());
    ViveRazeManager* progress = getViveRazeManager();
    // Ten rewards come in on top of the balance: the last one shown makes it the longest.
    progress->setNumBombs(kLongest - Resultlayer::kMaxRewards);
    // The result screen takes the mode and the score from the progress manager, so setting both
    // here stands in for playing a whole game.
    progress->setGameclass(mode().gameClass);
    progress->setGameclassscore(kLongest);
    eng::Director::instance().replaceScene(Resultlayer::scene());
    frames(1);
    ASSERT_NE(result(), nullptr);
    // The buttons come on only at the end of the reward sequence. Measuring earlier would catch
    // the balance before it has reached its longest value.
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
    // The star and the add button sit by the balance, so a number that fits across its plate could
    // still run into one of them.
    EXPECT_FALSE(balance.intersects(boneBox(panel, "star_icon"))) << describe(balance);
    EXPECT_FALSE(balance.intersects(boneBox(panel, "btn_add"))) << describe(balance);
}

// Two modes, two languages and two frames make eight runs of each test. 640 x 960 is the 2:3 frame
// and 450 x 975 the tall one.
INSTANTIATE_TEST_SUITE_P(ModesLanguagesAndShapes, ModeTextFitting,
                         ::testing::Combine(::testing::Values(Mode{"step", "moves", TesselStep::kGameClass},
                                                              Mode{"time", "seconds", TesselTime::kGameClass}),
                                            ::testing::Values("en", "zh"),
                                            ::testing::Values(eng::Size(640, 960), eng::Size(450, 975))),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores. The sizes
                             // are cast to int because to_string on a float would add a decimal
                             // point; a finished name reads step_en_640x960.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param) + "_" +
                                    std::to_string(static_cast<int>(std::get<2>(info.param).width)) + "x" +
                                    std::to_string(static_cast<int>(std::get<2>(info.param).height));
                         });
