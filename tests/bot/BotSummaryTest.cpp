// The summary line is what CI and a person read after a soak: its counts must add up and a
// broken rule must come with a command that gets back to it.
#include <gtest/gtest.h>

#include <json/json.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "engine/io/FileUtils.h"
#include "game/progress/JsonText.h"
#include "game/progress/ViveRazeManager.h"
#include "tools/bot/BotSummary.h"
#include "tools/bot/LevelTargets.h"

namespace {

Json::Value parsed(const std::string& line) {
    ParsedJson summary = parseJson(line);
    EXPECT_TRUE(summary) << summary.error;
    return summary.value;
}

BotSummary threeLevels() {
    BotSummary s;
    s.options.seed = 17;
    s.levels = {{1, true, 1200, 1200, 20, 9.5}, {2, false, 2300, 1100, 25, 10.25}, {2, true, 2600, 1400, 22, 9.0}};
    s.continues = 1;
    s.frames = 120000;
    s.wallSeconds = 2.0;
    s.itemsUsed[2] = 1;
    s.currencySpent = 5;
    return s;
}

TEST(BotSummary, CleanRunIsOneLineWithANullBrokenInvariant) {
    const std::string line = threeLevels().line();
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const Json::Value v = parsed(line);
    EXPECT_TRUE(v["broken_invariant"].isNull());
    EXPECT_EQ(v["seed"].asUInt64(), 17u);
    EXPECT_EQ(v["levels_played"].asInt(), 3);
    EXPECT_EQ(v["levels_passed"].asInt(), 2);
    EXPECT_EQ(v["levels_lost"].asInt(), 1);
    EXPECT_EQ(v["levels"][1]["result"].asString(), "lost");
    EXPECT_EQ(v["levels"][1]["score"].asInt(), 2300);
    EXPECT_EQ(v["levels"][1]["points"].asInt(), 1100);
    EXPECT_EQ(v["items_used"]["refresh"].asInt(), 1);
    EXPECT_EQ(v["items_used"]["currency_spent"].asInt(), 5);
    EXPECT_DOUBLE_EQ(v["frames_per_second"].asDouble(), 60000.0);
}

TEST(BotSummary, BrokenRuleSaysWhereAndHowToGetBack) {
    struct Case {
        BotPolicyKind policy;
        const char* lang;
        long think;
        bool items;
        const char* command;
    };
    // Everything that changes the game must be in the command, or it replays another one.
    const Case cases[] = {
        {BotPolicyKind::Largest, "en", 0, false, "gumdroprush-bot --seed 17 --levels 4"},
        {BotPolicyKind::Random, "en", 0, true, "gumdroprush-bot --seed 17 --levels 4 --policy random --items"},
        {BotPolicyKind::Random, "zh", 12, false,
         "gumdroprush-bot --seed 17 --levels 4 --policy random --think 12 --lang zh"},
    };
    for (const Case& c : cases) {
        BotSummary s = threeLevels();
        s.options.policy = c.policy;
        s.options.lang = c.lang;
        s.options.thinkFrames = c.think;
        s.options.items = c.items;
        s.broken = true;
        s.brokenInvariant = {"floating piece at (3,4)", 3, 4, 130000, 812};
        const Json::Value b = parsed(s.line())["broken_invariant"];
        ASSERT_TRUE(b.isObject());
        EXPECT_EQ(b["what"].asString(), "floating piece at (3,4)");
        EXPECT_EQ(b["level"].asInt(), 3);
        EXPECT_EQ(b["level_index"].asInt(), 4);
        EXPECT_EQ(b["frame"].asInt64(), 130000);
        EXPECT_EQ(b["level_frame"].asInt64(), 812);
        EXPECT_EQ(b["reproduce"].asString(), c.command);
    }
}

TEST(LevelTargets, AgreeWithTheGamesOwnTable) {
    // Worked out apart from the game's closed form: if the two ever differ, the bot would
    // call a rightly decided level wrong, or miss a wrongly decided one.
    char pattern[] = "/tmp/bot-targets-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    eng::FileUtils::instance().setWritablePath(pattern);
    const ViveRazeManager* progress = getViveRazeManager();
    const int known[][2] = {{1, 1000}, {2, 2500}, {3, 4500}, {4, 6520}, {5, 8560}};
    for (const auto& k : known) EXPECT_EQ(levelTarget(k[0]), k[1]) << "level " << k[0];
    for (int level = 0; level <= 20000; level += level < 200 ? 1 : 97)
        ASSERT_EQ(levelTarget(level), progress->getTargetScoreByLevel(level)) << "level " << level;
    EXPECT_EQ(levelTarget(1000000), INT_MAX);
    // Its exit save goes into the folder, so it goes first.
    ViveRazeManager::destroyViveRazeManager();
    std::filesystem::remove_all(pattern);
}

}  // namespace

namespace {

// The share of the best found counts only the levels that were solved, and survives the trip
// a launch's summary makes to the run.
TEST(BotSummary, ThePointsAsAShareOfTheBestFoundOverTheSolvedLevels) {
    BotSummary s = threeLevels();
    s.levels[0].solver = 4800;  // 1200 of 4800
    s.levels[2].solver = 3200;  // 1400 of 3200; the second level was not solved
    const Json::Value v = parsed(s.line());
    EXPECT_EQ(v["solver_points"].asInt(), 8000);
    EXPECT_DOUBLE_EQ(v["fraction_of_solver"].asDouble(), 0.325);
    EXPECT_EQ(v["levels"][0]["solver"].asInt(), 4800);
    EXPECT_FALSE(v["levels"][1].isMember("solver"));
    BotSummary back;
    ASSERT_TRUE(BotSummary::fromJson(v, back));
    EXPECT_EQ(back.levels[0].solver, 4800);
    EXPECT_EQ(back.levels[1].solver, -1);

    BotSummary unsolved = threeLevels();
    EXPECT_TRUE(parsed(unsolved.line())["fraction_of_solver"].isNull());
    unsolved.options.mode = BotMode::Step;
    EXPECT_FALSE(parsed(unsolved.line()).isMember("fraction_of_solver")) << "classic only";
}

// A launch of a run with relaunches sends its summary to the run as JSON; the run adds the
// launches up. What a person reads at the end must be the sum of what the launches saw.
TEST(BotSummary, LaunchesAddUpThroughTheirJson) {
    BotSummary first = threeLevels();
    first.options.killEvery = 300;
    first.restoresChecked = 1;
    BotSummary second = threeLevels();
    second.options.killEvery = 300;
    second.restoresChecked = 1;
    second.broken = true;
    second.brokenInvariant = {"the relaunch resumed another board", 2, 5, 240123, 40, 7};

    BotSummary run;
    run.options.killEvery = 300;
    run.options.seed = 17;
    for (const BotSummary* launch : {&first, &second}) {
        BotSummary back;
        ASSERT_TRUE(BotSummary::fromJson(launch->toJson(), back));
        run.add(back);
    }
    EXPECT_EQ(run.levels.size(), 6u);
    EXPECT_EQ(run.levels[3].score, 1200);
    EXPECT_EQ(run.continues, 2);
    EXPECT_EQ(run.frames, 240000);
    EXPECT_EQ(run.itemsUsed[2], 2);
    EXPECT_EQ(run.currencySpent, 10);
    EXPECT_EQ(run.restoresChecked, 2);
    ASSERT_TRUE(run.broken);
    EXPECT_EQ(run.brokenInvariant.what, "the relaunch resumed another board");
    EXPECT_EQ(run.brokenInvariant.frame, 240123);
    EXPECT_EQ(run.brokenInvariant.launch, 7);
    const Json::Value v = parsed(run.line());
    EXPECT_EQ(v["broken_invariant"]["launch"].asInt(), 7);
    EXPECT_EQ(v["broken_invariant"]["reproduce"].asString(), "gumdroprush-bot --seed 17 --kill-every 300 --relaunches 7");
    EXPECT_EQ(v["kill_every"].asInt(), 300);
    BotSummary notOne;
    EXPECT_FALSE(BotSummary::fromJson(Json::Value("not a summary"), notOne));
}

}  // namespace
