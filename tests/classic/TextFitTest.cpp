// Every text the classic screen fills in fits where it is shown, in both languages and in a
// 2:3 and a tall frame: the hints, the longest group line and the longest hover line in the
// info line's room (clear of the mascots and the badge), seven-digit numbers in their boxes,
// the banner and the bonus lines on screen, the bonus lines clear of the info line. Every key
// of the tips table has such a check.
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/app/Director.h"
#include "engine/scene/Label.h"
#include "game/board/BoardPlay.h"
#include "game/classic/GameSceneLayer.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/screens/HudBuilder.h"
#include "game/screens/TipsTable.h"
#include "game/shell/VisibleRect.h"
#include "tests/classic/ClassicSession.h"
#include "tests/support/FitChecks.h"

namespace {

using fit::describe;
using fit::inside;
constexpr int kLongest = fit::kLongestNumber;

// One colour everywhere: the pointer over any piece rests on the largest group there is.
const std::vector<std::string> kOneColour(10, "1111111111");

class TextFitting : public ClassicSession,
                    public ::testing::WithParamInterface<std::tuple<const char*, eng::Size>> {
protected:
    void SetUp() override {
        ClassicSession::SetUp();
        eng::Director::instance().setFrameSize(std::get<1>(GetParam()).width, std::get<1>(GetParam()).height);
        saveBoard(kOneColour);
        boot(std::get<0>(GetParam()));
        ASSERT_TRUE(waitUntilPlayable());
        wait(1.2f);  // the mascots have jumped in to where they stand
        ASSERT_TRUE(tips.load(std::get<0>(GetParam())));
    }
    // The pop-in and pulses have settled.
    void settle() { wait(0.3f); }

    TipsTable tips;
};

}  // namespace

TEST_P(TextFitting, HintsAndTheLongestGroupAndHoverLinesStayInTheInfoLineRoom) {
    GameSceneLayer* s = screen();
    eng::Label* info = s->labelFor("info");
    const eng::Rect visible = VisibleRect::getVisibleRect();
    auto check = [&](const std::string& what) {
        settle();
        const eng::Rect room = s->getEffects().infoRoom();
        const eng::Rect box = info->boundingBox();
        EXPECT_FALSE(info->getString().empty()) << what;
        EXPECT_TRUE(inside(box, room)) << what << ": " << describe(box) << " outside " << describe(room);
        EXPECT_TRUE(inside(box, visible)) << what;
        // Off the frame's edge and the mascots (they bob, hence the half margin), even when
        // the text fills its room.
        EXPECT_GE(box.minX() - visible.minX(), kInfoSideMargin - 0.5f) << what << ": " << describe(box);
        for (int i = 0; i < 3; ++i) {
            const eng::Rect mascot = s->getMascots().mascot(i)->boundingBox();
            EXPECT_FALSE(box.intersects(mascot)) << what << " under mascot " << i;
            if (mascot.minX() > box.midX()) {
                EXPECT_GE(mascot.minX() - box.maxX(), kInfoSideMargin * 0.5f - 0.5f) << what << " against mascot " << i;
            }
        }
        // Readable: never shrunk past what a player reads on a phone.
        EXPECT_GE(info->getScale(), 0.5f) << what;
    };
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass has the stage-clear badge resting beside the line.
        for (int type = 1; type <= 4; ++type) {
            s->displayInfo(static_cast<ItemHint>(type));
            check("hint " + std::to_string(type) + " \"" + info->getString() + "\"");
        }
        s->onGuiEvent(GUI_EVENT_SELECT_INFO, 100, 50000);
        check("group line \"" + info->getString() + "\"");
        // The whole board is one group under the pointer.
        s->displayInfo(ItemHint::None);
        eng::Director::instance().setPointerHover(BoardPlay::cellCentre(4, 4));
        frames(2);
        EXPECT_EQ(info->getString().rfind("100", 0), 0u) << info->getString();
        check("hover line \"" + info->getString() + "\"");
        eng::Director::instance().setPointerHover(std::nullopt);
        frames(2);
        if (pass == 0) {
            s->displayLevelPass();
            wait(1.f);
            EXPECT_FALSE(s->getChildByName("stage_clear")->boundingBox().intersects(s->getEffects().infoRoom()));
        }
    }
}

TEST_P(TextFitting, SevenDigitNumbersFitTheirBoxes) {
    GameSceneLayer* s = screen();
    for (GUI_EVENT_TYPE event : {GUI_EVENT_SCORE, GUI_EVENT_BEST_SCORE, GUI_EVENT_LEVEL, GUI_EVENT_TARGET_SCORE})
        s->onGuiEvent(event, kLongest, 0);
    setItems(kLongest, kLongest, kLongest, kLongest, kLongest);
    settle();
    const struct {
        const char* role;
        eng::Armature* bar;
        const char* box;
    } numbers[] = {
        {"score", s->getTopBar(), "box_score"},       {"best", s->getTopBar(), "box_bestscore"},
        {"stage", s->getTopBar(), "box_stage"},       {"target", s->getTopBar(), "box_target"},
        {"currency", s->getTopBar(), "box_starnum"},  {"bombs", s->getBottomBar(), "box_bomb"},
        {"paints", s->getBottomBar(), "box_brush"},   {"refreshes", s->getBottomBar(), "box_refresh"},
        {"lightnings", s->getBottomBar(), "box_lightning"},
    };
    for (const auto& number : numbers) {
        eng::Label* label = s->labelFor(number.role);
        ASSERT_NE(label, nullptr) << number.role;
        EXPECT_EQ(label->getString(), std::to_string(kLongest)) << number.role;
        const eng::Rect box = boneBox(number.bar, number.box);
        const eng::Rect drawn = label->boundingBox();
        // Across the box; up and down the digits may use the font's line room.
        EXPECT_TRUE(fit::across(drawn, box)) << number.role << " " << describe(drawn) << " in " << describe(box);
    }
    // The "+" beside the balance stays clear of it.
    EXPECT_FALSE(s->labelFor("currency")->boundingBox().intersects(boneBox(s->getTopBar(), "btn_add")));
}

TEST_P(TextFitting, BannerAndBonusLinesStayOnScreen) {
    GameSceneLayer* s = screen();
    const eng::Rect visible = VisibleRect::getVisibleRect();
    getViveRazeManager()->setLevel(kLongest);
    s->displayLevel();
    wait(0.9f);  // both lines have come in to the centre
    for (const char* name : {"banner_level", "banner_target"}) {
        eng::Node* line = s->getChildByName(name);
        ASSERT_NE(line, nullptr) << name;
        EXPECT_TRUE(inside(line->boundingBox(), visible)) << name << " " << describe(line->boundingBox());
    }
    for (int left : {0, 100}) {
        s->displayLeftScore(left);
        for (const char* role : {"bonus1", "bonus2"}) {
            eng::Label* line = s->labelFor(role);
            EXPECT_TRUE(inside(line->boundingBox(), visible)) << role << " \"" << line->getString() << "\"";
            // Under the strip over the board, where the last group's line still shows.
            EXPECT_FALSE(line->boundingBox().intersects(s->getEffects().infoRoom()))
                << role << " " << describe(line->boundingBox()) << " over the info line's room "
                << describe(s->getEffects().infoRoom());
        }
    }
}

// The goal panel of a tall frame: its lines at their longest stay on the plate, and the
// plate stays in the band over the mascots and under the top bar; at 2:3 there is none.
TEST_P(TextFitting, TheGoalPanelsLinesStayOnItsPlate) {
    GameSceneLayer* s = screen();
    const GoalPanel& goal = s->getGoalPanel();
    if (std::get<1>(GetParam()).height / std::get<1>(GetParam()).width <= 1.5f) {
        EXPECT_FALSE(goal.built());
        EXPECT_EQ(s->getChildByName("goal_plate"), nullptr);
        return;
    }
    ASSERT_TRUE(goal.built());
    const eng::Rect plate = goal.plateRect();
    EXPECT_TRUE(inside(plate, VisibleRect::getVisibleRect())) << describe(plate);
    EXPECT_GE(plate.minY(), s->getMascots().standingPlace(0).y) << "the plate stays over the mascots";
    EXPECT_LE(plate.maxY(), boneBox(s->getTopBar(), "bg_top").minY() + 16.f) << "and under the top bar";
    getViveRazeManager()->setScore(kLongest);
    getViveRazeManager()->setLevel(kLongest);
    for (int score : {kLongest, 0}) {
        getViveRazeManager()->setScore(score);
        frames(1);
        for (eng::Label* line : {goal.captionLabel(), goal.valueLabel(), goal.nextLabel()}) {
            ASSERT_NE(line, nullptr);
            EXPECT_FALSE(line->getString().empty()) << line->getName();
            EXPECT_TRUE(inside(line->boundingBox(), plate))
                << line->getName() << " \"" << line->getString() << "\" " << describe(line->boundingBox());
        }
        EXPECT_FALSE(goal.captionLabel()->boundingBox().intersects(goal.valueLabel()->boundingBox()));
    }
    getViveRazeManager()->setLevel(1);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, TextFitting,
                         ::testing::Combine(::testing::Values("en", "zh"),
                                            ::testing::Values(eng::Size(640, 960), eng::Size(450, 975),
                                                              eng::Size(360, 840))),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param).width)) + "x" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param).height));
                         });

namespace {

// Where every tips key is shown, so a new key cannot land without its text being fitted.
// The classic screen's are checked above; the step and time banners' in
// tests/modes/ModeTextFitTest.cpp; the stand-in ad cards' and the bonus card's in the desktop
// host's tests; the save notice's in tests/modes/SaveNoticeTest.cpp.
const std::map<std::string, const char*> kFitCheckedIn = {
    {"game_scene_bomb", "info line"},         {"game_scene_paint1", "info line"},
    {"game_scene_paint2", "info line"},       {"game_scene_lightning", "info line"},
    {"game_scene_lian", "info line"},         {"game_scene_hover", "info line"},
    {"game_scene_fen", "info line, banner"},  {"game_scene_di", "banner"},
    {"game_scene_guan", "banner"},            {"game_scene_target", "banner"},
    {"game_scene_left", "bonus lines"},       {"game_scene_block", "bonus lines"},
    {"game_scene_jiang", "bonus lines"},      {"game_scene_step_mode", "mode banner"},
    {"game_scene_time_mode", "mode banner"},  {"game_scene_get_ready", "mode banner"},
    {"ad_close_hint", "ad cards"},            {"ad_reward_hint", "ad cards"},
    {"goal_target", "goal panel"},            {"goal_reached", "goal panel"},
    {"goal_next", "goal panel"},              {"goal_best", "mode goal panel"},
    {"new_best", "mode goal panel, result"},  {"goal_moves", "mode goal panel"},
    {"goal_seconds", "mode goal panel"},      {"result_best", "result"},
    {"result_slots", "result"},
    {"game_scene_best1", "best found line (tests/bestfound)"},
    {"game_scene_best2", "best found line (tests/bestfound)"},
    {"save_failed_full", "save notice"},      {"save_failed_read_only", "save notice"},
    {"save_failed", "save notice"},
    {"ad_bonus_title", "bonus card"},
};

class TipsKeys : public ClassicSession {};

}  // namespace

TEST_F(TipsKeys, EveryKeyInBothLanguagesHasItsFitCheck) {
    for (const char* language : {"en", "zh"}) {
        TipsTable tips;
        ASSERT_TRUE(tips.load(language)) << language;
        const std::set<std::string> keys = tips.keys();
        EXPECT_FALSE(keys.empty()) << language;
        for (const std::string& key : keys)
            EXPECT_TRUE(kFitCheckedIn.count(key)) << language << ": \"" << key << "\" is shown somewhere no test fits it";
    }
}
