// The bot as CI runs it: a separate process per run (each boots the whole game), read back
// through its summary line and exit status.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/progress/JsonText.h"

namespace {

struct BotProcess {
    int status = -1;
    std::string lastLine;
    Json::Value summary;
};

// The bot solves every level's board to tell its share of the best found, which these runs
// do not look at: unless a test asks for the solver, it is left out, so they stay quick.
BotProcess runBot(const std::string& args) {
    const bool solving = args.find("--solver-nodes") != std::string::npos || args.find("--policy solver") != std::string::npos;
    const std::string command =
        std::string(GR_BINARY_DIR) + "/bin/gumdroprush-bot " + args + (solving ? "" : " --solver-nodes 0") + " 2>/dev/null";
    BotProcess run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::string line;
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            if (!line.empty()) run.lastLine = line;
            line.clear();
        }
    }
    if (!line.empty()) run.lastLine = line;
    const int wait = pclose(pipe);
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    run.summary = parseJson(run.lastLine).value;
    return run;
}

// The summary without what depends on the machine's speed.
Json::Value gameOnly(Json::Value summary) {
    summary.removeMember("wall_seconds");
    summary.removeMember("frames_per_second");
    return summary;
}

TEST(BotRun, ASeedReplaysTheSameGameAndAnotherSeedDoesNot) {
    const BotProcess first = runBot("--levels 3 --seed 5 --policy random");
    ASSERT_EQ(first.status, 0) << first.lastLine;
    const BotProcess again = runBot("--levels 3 --seed 5 --policy random");
    EXPECT_EQ(gameOnly(first.summary), gameOnly(again.summary));
    const BotProcess other = runBot("--levels 3 --seed 6 --policy random");
    EXPECT_NE(first.summary["levels"], other.summary["levels"]);
}

// Quits and kills between frames, each relaunch on the same folder checked against the
// moment at rest the launch before left: a soak of the saved game.
TEST(BotRun, RelaunchesAfterQuitsAndKillsResumeTheLastMomentAtRest) {
    char pattern[] = "/tmp/bot-relaunch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const BotProcess run = runBot(std::string("--kill-every 300 --relaunches 24 --seed 3 --items --data ") + pattern);
    std::filesystem::remove_all(pattern);
    ASSERT_EQ(run.status, 0) << run.lastLine;
    const Json::Value& s = run.summary;
    EXPECT_TRUE(s["broken_invariant"].isNull()) << run.lastLine;
    EXPECT_EQ(s["relaunches"].asInt(), 24);
    EXPECT_EQ(s["kills"].asInt() + s["quits"].asInt(), 25);
    EXPECT_GE(s["kills"].asInt(), 1);
    EXPECT_GE(s["quits"].asInt(), 1);
    EXPECT_GE(s["restores_checked"].asInt(), 12) << "most relaunches had a game to resume";
    EXPECT_GE(s["levels_played"].asInt(), 1);
    // The same seed, the same schedule of quits and kills, the same games.
    char again[] = "/tmp/bot-relaunch-XXXXXX";
    ASSERT_NE(mkdtemp(again), nullptr);
    const BotProcess replay = runBot(std::string("--kill-every 300 --relaunches 24 --seed 3 --items --data ") + again);
    std::filesystem::remove_all(again);
    EXPECT_EQ(gameOnly(run.summary), gameOnly(replay.summary));
}

TEST(BotRun, LostLevelsAreContinuedWhileTheBalanceLastsThenGivenUp) {
    const BotProcess run = runBot("--levels 40 --seed 1");
    ASSERT_EQ(run.status, 0) << run.lastLine;
    const Json::Value& s = run.summary;
    ASSERT_TRUE(s["broken_invariant"].isNull()) << run.lastLine;
    const Json::Value& levels = s["levels"];
    ASSERT_EQ(levels.size(), 40u);
    EXPECT_EQ(s["levels_passed"].asInt() + s["levels_lost"].asInt(), 40);
    // A fresh install holds 20; each continue costs 5, and nothing else is spent.
    EXPECT_EQ(s["continues"].asInt(), 4);
    EXPECT_EQ(s["items_used"]["currency_spent"].asInt(), 20);
    EXPECT_GE(s["give_ups"].asInt(), 1);
    EXPECT_EQ(s["menu_starts"].asInt(), s["give_ups"].asInt() + 1) << "each new game begins at the menu";

    int continuesSeen = 0;
    for (Json::ArrayIndex i = 0; i + 1 < levels.size(); ++i) {
        const Json::Value& now = levels[i];
        const Json::Value& next = levels[i + 1];
        const int nextStart = next["score"].asInt() - next["points"].asInt();
        if (now["result"].asString() == "passed") {
            EXPECT_EQ(next["level"].asInt(), now["level"].asInt() + 1) << "record " << i;
            EXPECT_EQ(nextStart, now["score"].asInt()) << "the score carries over, record " << i;
        } else if (next["level"].asInt() == now["level"].asInt() && now["level"].asInt() > 1) {
            ++continuesSeen;
            EXPECT_EQ(nextStart, now["score"].asInt() - now["points"].asInt())
                << "a continued level starts again from its own start score, record " << i;
        } else {
            EXPECT_EQ(next["level"].asInt(), 1) << "record " << i;
            EXPECT_EQ(nextStart, 0) << "record " << i;
        }
    }
    EXPECT_GE(continuesSeen, 1);
}

TEST(BotRun, ABrokenRuleFailsTheRunAndItsCommandGetsBackToTheSameFrame) {
    // The bot breaks something behind the game's back at frame 400: the stored score (which
    // the independent score count must notice) or the score label (which the HUD check
    // must). Either way the run fails in that frame, and its command replays to it.
    struct Case {
        const char* tamper;
        const char* whatStarts;
    };
    const Case cases[] = {
        {"--tamper-score-at-frame 400", "score "},
        {"--tamper-label-at-frame 400", "the score label shows \"-1\""},
    };
    for (const Case& c : cases) {
        const BotProcess run = runBot(std::string("--levels 3 --seed 2 ") + c.tamper);
        EXPECT_EQ(run.status, 1) << run.lastLine;
        const Json::Value b = run.summary["broken_invariant"];
        ASSERT_TRUE(b.isObject()) << run.lastLine;
        EXPECT_EQ(b["what"].asString().rfind(c.whatStarts, 0), 0u) << b["what"].asString();
        EXPECT_GE(b["frame"].asInt64(), 400) << c.tamper;
        EXPECT_LT(b["frame"].asInt64(), 400 + 300) << "caught within the level that has a board at 400";
        EXPECT_EQ(b["level_index"].asInt(), static_cast<int>(run.summary["levels"].size()) + 1);
        const std::string reproduce = b["reproduce"].asString();
        ASSERT_EQ(reproduce.rfind("gumdroprush-bot ", 0), 0u) << reproduce;

        const BotProcess replay = runBot(reproduce.substr(16) + " " + c.tamper);
        EXPECT_EQ(replay.status, 1) << c.tamper;
        EXPECT_EQ(replay.summary["broken_invariant"]["frame"], b["frame"]) << c.tamper;
        EXPECT_EQ(replay.summary["broken_invariant"]["what"], b["what"]) << c.tamper;
    }
}

TEST(BotRun, FreeItemsAreSpentThroughTheirButtonsAndThePicker) {
    // A fresh install holds 2 bombs, 2 paints, 2 refreshes and 1 lightning for free. Each is
    // pressed on the item bar and applied on the board (the paint through the colour
    // picker); the counters only go down when the game took the use.
    const BotProcess run = runBot("--levels 20 --seed 1 --items");
    ASSERT_EQ(run.status, 0) << run.lastLine;
    const Json::Value& used = run.summary["items_used"];
    EXPECT_EQ(used["bomb"].asInt(), 2);
    EXPECT_EQ(used["paint"].asInt(), 2);
    EXPECT_EQ(used["refresh"].asInt(), 2);
    EXPECT_EQ(used["lightning"].asInt(), 1);
    EXPECT_EQ(used["currency_spent"].asInt(), 5 * run.summary["continues"].asInt()) << "free uses cost nothing";
}

TEST(BotRun, ASignalEndsTheRunWithTheSummarySoFarAndNoFolderLeft) {
    char pattern[] = "/tmp/bot-signal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::string bot = std::string(GR_BINARY_DIR) + "/bin/gumdroprush-bot";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        setenv("TMPDIR", pattern, 1);
        execl(bot.c_str(), bot.c_str(), "--minutes", "5", "--seed", "8", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    // Let it get past the boot and into play.
    char buffer[4096];
    std::string text;
    ssize_t n = 0;
    while (text.find("level ") == std::string::npos && (n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    kill(pid, SIGTERM);
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 3);

    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::string last = text.substr(text.rfind('\n') + 1);
    const ParsedJson parsed = parseJson(last);
    ASSERT_TRUE(parsed) << last;
    const Json::Value& summary = parsed.value;
    EXPECT_TRUE(summary["interrupted"].asBool());
    EXPECT_TRUE(summary["broken_invariant"].isNull());
    EXPECT_GE(summary["levels_played"].asInt(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(pattern)) << "its private folder was left in TMPDIR";
    std::filesystem::remove_all(pattern);
}

// The solver's line, tapped through the screen like a player, scores on the game's own board
// exactly what the solver claimed (the bot checks each level); the largest-group play never
// scores more than the best found on the same board.
TEST(BotRun, TheSolverPolicyScoresWhatTheSolverClaimsAndTheLargestGroupNeverMore) {
    const BotProcess solver = runBot("--levels 2 --seed 4 --policy solver --solver-nodes 20000");
    ASSERT_EQ(solver.status, 0) << solver.lastLine;
    EXPECT_EQ(solver.summary["policy"].asString(), "solver");
    EXPECT_EQ(solver.summary["fraction_of_solver"].asDouble(), 1.0);
    EXPECT_EQ(solver.summary["solver_nodes"].asInt(), 20000);
    long sum = 0;
    for (const Json::Value& level : solver.summary["levels"]) {
        EXPECT_EQ(level["points"], level["solver"]);
        sum += level["solver"].asInt();
    }
    EXPECT_EQ(solver.summary["solver_points"].asInt64(), sum);

    const BotProcess largest = runBot("--levels 2 --seed 4 --solver-nodes 20000");
    ASSERT_EQ(largest.status, 0) << largest.lastLine;
    ASSERT_EQ(largest.summary["levels"].size(), 2u);
    // The same deals: the first level's board comes from the same clock.
    EXPECT_EQ(largest.summary["levels"][0]["solver"], solver.summary["levels"][0]["solver"]);
    for (const Json::Value& level : largest.summary["levels"]) EXPECT_LE(level["points"].asInt(), level["solver"].asInt());
    EXPECT_LT(largest.summary["fraction_of_solver"].asDouble(), 1.0);

    const BotProcess none = runBot("--levels 1 --seed 4 --solver-nodes 0");
    EXPECT_FALSE(none.summary["levels"][0].isMember("solver"));
    EXPECT_TRUE(none.summary["fraction_of_solver"].isNull());
}

TEST(BotRun, UsageErrorsRunNothing) {
    for (const char* args : {"--levels 0", "--levels 2 --minutes 1", "--policy best", "--bogus"}) {
        const BotProcess run = runBot(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.lastLine, "") << args;
    }
}

TEST(BotRun, AGivenDataFolderIsKeptWithTheGamesProgress) {
    char pattern[] = "/tmp/bot-data-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = std::string(pattern) + "/nested";
    const BotProcess run = runBot("--levels 1 --seed 3 --data " + folder);
    EXPECT_EQ(run.status, 0) << run.lastLine;
    EXPECT_TRUE(std::filesystem::exists(folder + "/UserDefault.xml"));
    std::filesystem::remove_all(pattern);
}

}  // namespace
