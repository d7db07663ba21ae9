// Games one after the other in one process, as a test program or an activity created again
// runs them: a game ends at any moment (in the middle of a level, in the middle of an upload,
// from an exit handler) with its progress on the disk and nothing else left behind, and the next
// one starts from the disk alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/host/HostCalls.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ScratchFolder.h"
#include "engine/net/HttpClient.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/Navigator.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/StateDump.h"
#include "hosts/headless/HeadlessGame.h"

namespace {

constexpr double kClock = 1798027200.0;  // 2026-12-23 12:00 UTC, as the scenarios use

HostConfig configFor(const std::string& folder, int width = 640, int height = 960) {
    HostConfig config;
    config.dataDir = folder;
    config.resourceDir = std::string(GR_BINARY_DIR) + "/resources";
    config.clockEpoch = kClock;
    config.frameWidth = width;
    config.frameHeight = height;
    return config;
}

// An upload that never finishes by itself: only the end of the game stops it.
class HangingBackend : public eng::HttpBackend {
public:
    void perform(const eng::HttpRequest&, const eng::HttpOptions&, eng::HttpResponse& response) override {
        std::unique_lock<std::mutex> lock(mutex_);
        started_ = true;
        wake_.notify_all();
        wake_.wait(lock, [this] { return aborting_; });
        response.succeeded = false;
    }
    void setAborting(bool aborting) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            aborting_ = aborting;
        }
        wake_.notify_all();
    }
    void waitUntilStarted() {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return started_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool aborting_ = false;
    bool started_ = false;
};

class SecondGame : public ::testing::Test {
protected:
    void boot(const HostConfig& config) {
        game_.boot(config, true);
        game_.frames(2);
    }
    Json::Value dump() { return game_.runtime().dump(true); }
    std::string screen() { return StateDump::className(currentScreen()); }
    // Runs frames until the classic board waits for a tap.
    bool untilATapIsTaken() {
        for (int i = 0; i < 600; ++i) {
            const Json::Value d = game_.runtime().dump(false);
            if (d["board"]["state"] == "running" && d["touch"].asBool()) return true;
            game_.frame();
        }
        return false;
    }
    std::string grid() {
        std::string cells;
        const Json::Value d = game_.runtime().dump(false);
        for (const Json::Value& row : d["board"]["grid"]) cells += row.asString();
        return cells;
    }

    eng::ScratchFolder folder_{"gr-second-game"};
    HeadlessGame game_;
};

}  // namespace

TEST_F(SecondGame, EndedMidLevelTheNextGameOnTheFolderStartsFromTheDiskAlone) {
    ASSERT_TRUE(folder_.ok());
    boot(configFor(folder_.path()));
    ASSERT_EQ(screen(), "MainSceneLayer");
    eng::HostCalls::instance().registerStatic("com/example/First", "onlyInTheFirstGame", "()V",
                                              [](const std::vector<std::string>&) { return eng::HostValue::none(); });
    ASSERT_TRUE(RunnerHooks::startMode("classic"));
    ASSERT_TRUE(untilATapIsTaken());
    const std::string dealt = grid();
    // A tap on the first piece (bottom row first) that has a neighbour of its colour; the game
    // ends as soon as the board rests again.
    int cell = 0;
    while (cell < 100 && !((cell % 10 < 9 && dealt[cell] == dealt[cell + 1]) || (cell < 90 && dealt[cell] == dealt[cell + 10])))
        ++cell;
    ASSERT_LT(cell, 100) << "a group on the dealt board";
    eng::Vec2 centre;
    std::string problem;
    ASSERT_TRUE(RunnerHooks::boardCellCentre(cell / 10, cell % 10, centre, problem)) << problem;
    game_.tap(centre);
    game_.frame();
    ASSERT_TRUE(untilATapIsTaken());
    const std::string saved = grid();
    const int score = getViveRazeManager()->getScore();
    // What the first game swaps in for itself goes with it: a navigator that goes nowhere.
    useNavigator(std::make_unique<Navigator>());
    game_.shutdown();

    // The second game, on a larger frame.
    boot(configFor(folder_.path(), 720, 1280));
    Json::Value d = dump();
    EXPECT_EQ(d["scene"], "MainSceneLayer");
    EXPECT_LE(d["frame"].asUInt64(), 2u) << "frames counted from this game's start";
    EXPECT_EQ(d["view"]["frame"][0].asFloat(), 720.f) << "laid out for its own frame";
    EXPECT_EQ(d["prefs"]["continue"], "true");
    EXPECT_FALSE(eng::HostCalls::instance().find("com/example/First", "onlyInTheFirstGame", "()V").has_value());
    // A returning player's menu offers the daily gift first; then the level comes back.
    game_.frames(120);
    std::string closed;
    if (RunnerHooks::pressMenuItem("btn_back", closed)) game_.frames(2);
    ASSERT_TRUE(RunnerHooks::startMode("classic")) << "the game's own navigator";
    ASSERT_TRUE(untilATapIsTaken());
    EXPECT_NE(saved, dealt) << "the tap changed the board";
    EXPECT_EQ(grid(), saved) << "the board the first game left, not a new deal";
    EXPECT_EQ(getViveRazeManager()->getScore(), score);
    game_.shutdown();

    // A game on another folder is a first launch.
    eng::ScratchFolder other("gr-second-game-new");
    boot(configFor(other.path()));
    d = dump();
    EXPECT_EQ(d["progress"]["numBombs"], 20);
    EXPECT_FALSE(d["prefs"].isMember("continue"));
    game_.shutdown();
}

TEST_F(SecondGame, EndedMidUploadTheRecordsStayForTheNextGameToSend) {
    ASSERT_TRUE(folder_.ok());
    game_.boot(configFor(folder_.path()), true);
    auto hanging = std::make_unique<HangingBackend>();
    HangingBackend& upload = *hanging;
    eng::HttpClient::instance().setBackend(std::move(hanging));
    // The launch's upload goes out after the first drawn frame and hangs.
    game_.frames(2);
    upload.waitUntilStarted();
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 1);
    game_.shutdown();

    boot(configFor(folder_.path()));
    const Json::Value starts = dump()["analytics"]["game_start"];
    ASSERT_TRUE(starts.isArray());
    EXPECT_EQ(starts.size(), 2u) << "the first launch's record was never sent, so it is still queued";
    game_.shutdown();
}

// The game held by a static, ended by the process's exit handlers (a benchmark's game, a VM
// that exits with the game still running): everything ends in order, and the progress that was
// played reaches the disk.
TEST_F(SecondGame, AGameEndedByTheExitHandlersSavesAndEndsCleanly) {
    ASSERT_TRUE(folder_.ok());
    const std::string folder = folder_.path();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static HeadlessGame game;
        game.boot(configFor(folder), true);
        game.frames(2);
        getViveRazeManager()->setHistoryScore(4321);
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    boot(configFor(folder));
    EXPECT_EQ(getViveRazeManager()->getHistoryScore(), 4321);
    game_.shutdown();
}
