// The window's script player: when commands run, which frames a screenshot shows, and how a
// failing line ends the script. The window is a fake; nothing here needs the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/app/Session.h"
#include "engine/io/ScratchFolder.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "hosts/desktop/ScriptPlayer.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs frames until the script ends and records what the window was asked to do, frame by frame.
struct FakeWindow {
    std::vector<std::string> events;
    int frame = 0;
    bool screenshotsWork = true;

    ScriptPlayer::Window window() {
        ScriptPlayer::Window w;
        w.screenshot = [this](const std::string& path) {
            events.push_back("shot " + path + " @" + std::to_string(frame));
            return screenshotsWork;
        };
        w.resize = [this](int width, int height) {
            events.push_back("resize " + std::to_string(width) + "x" + std::to_string(height) + " @" +
                             std::to_string(frame));
        };
        w.tap = [this](float x, float y) {
            events.push_back("tap " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) +
                             " @" + std::to_string(frame));
        };
        w.answerAd = [this](bool watched) { events.push_back(watched ? "ad watched" : "ad closed"); };
        return w;
    }

    // Plays the script the way the host loop does; returns the frames seen (drawn for a look).
    std::vector<int> play(ScriptPlayer& player, int maxFrames = 1000) {
        std::vector<int> seen;
        player.setWindow(window());
        for (frame = 0; frame < maxFrames && !player.finished(); ++frame) {
            player.beforeFrame();
            if (player.frameIsSeen(kFrame)) seen.push_back(frame);
            player.afterFrame(kFrame);
        }
        return seen;
    }
};

}  // namespace

TEST(ScriptPlayer, ScreenshotsShowTheFrameAfterEverythingBeforeThem) {
    ScriptPlayer player;
    std::string problem;
    ASSERT_TRUE(player.loadSource("boot\n"
                                  "frames 3\n"
                                  "screenshot a.png\n"
                                  "tap 10 20\n"
                                  "screenshot b.png\n"
                                  "resize 960x720\n"
                                  "wait 0.05\n"
                                  "screenshot c.png\n"
                                  "ad success\n",
                                  problem))
        << problem;
    FakeWindow window;
    std::vector<int> seen = window.play(player);
    // Three frames, then the shot of the third; the tap, one frame, its shot; the resize, three
    // frames (0.05 s), the shot of the last.
    const std::vector<std::string> expected = {"shot a.png @2", "tap 10,20 @3",     "shot b.png @3",
                                               "resize 960x720 @4", "shot c.png @6", "ad watched"};
    EXPECT_EQ(window.events, expected);
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 6}));
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(player.exitStatus(), 0);
}

TEST(ScriptPlayer, BadLinesAreRefusedOrEndTheScriptWithAStatus) {
    struct Case {
        const char* script;
        bool loads;
        int status;
        std::vector<std::string> events;
    } cases[] = {
        {"resize big\n", false, 0, {}},
        {"screenshot\n", false, 0, {}},
        {"frames 1\nscreenshot x.png\nframes 1\nscreenshot y.png\n", true, 1, {"shot x.png @0", "shot y.png @1"}},
        // A second launch cannot happen in one window; what follows does not run.
        {"boot\nframes 1\nboot\nscreenshot z.png\n", true, 2, {}},
        {"net\nscreenshot z.png\n", true, 2, {}},
        {"frames 2\nquit\nscreenshot z.png\n", true, 0, {}},
    };
    for (const Case& c : cases) {
        ScriptPlayer player;
        std::string problem;
        ASSERT_EQ(player.loadSource(c.script, problem), c.loads) << c.script;
        if (!c.loads) {
            EXPECT_NE(problem.find("line 1"), std::string::npos) << problem;
            continue;
        }
        FakeWindow window;
        window.screenshotsWork = false;
        window.play(player);
        EXPECT_TRUE(player.finished()) << c.script;
        EXPECT_EQ(player.exitStatus(), c.status) << c.script;
        EXPECT_EQ(window.events, c.events) << c.script;
    }
}

// The window launches once: what a script stores before its `boot` must be in the store when
// the game starts reading it, and only a second `boot` is a relaunch the window cannot do.
TEST(ScriptPlayer, LinesBeforeTheBootStoreBeforeTheLaunch) {
    struct Case {
        const char* script;
        int statusBeforeLaunch;
        const char* storedSound;  // "soundEnable" as the launch would read it
        int status;
    } cases[] = {
        {"pref soundEnable false\npref itemLabel 3\nboot\nframes 1\n", 0, "false", 0},
        {"pref soundEnable false\nboot\nframes 1\nboot\nframes 1\n", 0, "false", 2},
        // Only storing can come before the launch, as in the runner.
        {"tap 1 2\nboot\nframes 1\n", 2, "", 2},
        // Without a boot every line runs in the launched game.
        {"frames 1\npref soundEnable false\n", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        eng::ScratchFolder folder("gr-script-player");
        ASSERT_TRUE(folder.ok());
        // The store goes with the session, before its folder.
        eng::Session session;
        eng::FileUtils::instance().setWritablePath(folder.path());
        ScriptPlayer player;
        std::string problem;
        ASSERT_TRUE(player.loadSource(c.script, problem)) << problem;
        FakeWindow window;
        player.setWindow(window.window());
        player.beforeLaunch();
        EXPECT_EQ(player.exitStatus(), c.statusBeforeLaunch);
        EXPECT_EQ(UserDefaultEncrypt::sharedUserDefault()->getStringForKey("soundEnable"), c.storedSound);
        window.play(player);
        EXPECT_TRUE(player.finished());
        EXPECT_EQ(player.exitStatus(), c.status);
        EXPECT_TRUE(window.events.empty());
    }
}
