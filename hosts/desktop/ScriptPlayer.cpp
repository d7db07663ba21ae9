/*
 * Steps through a parsed list of commands in time with the window's frames. Commands run before a
 * frame until one asks for frames to pass or a screenshot comes up; after the frame the countdown
 * drops and the screenshots now due are taken. The position in the list and the countdown are
 * shared by all these steps, and ending the script means moving the position to the end.
 * beforeLaunch() has to come after loading and before the first frame, as it consumes the lines up
 * to `boot`.
 */
#include "hosts/desktop/ScriptPlayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/app/Director.h"
#include "engine/core/Clock.h"
#include "game/progress/BoardSnapshot.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/KeyTarget.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/StateDump.h"
#include "hosts/headless/Expect.h"

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;

}  // namespace

void ScriptPlayer::tap(float x, float y) {
    // The fallback sends press and release at the same point straight to the director, both before
    // the next frame.
    if (window_.tap) {
        window_.tap(x, y);
        return;
    }
    auto& director = eng::Director::instance();
    director.touchBegan(0, {x, y});
    director.touchEnded(0, {x, y});
}

bool ScriptPlayer::load(const std::string& path, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot read script " + path;
        return false;
    }
    return loadSource(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), problem);
}

bool ScriptPlayer::loadSource(const std::string& source, std::string& problem) {
    ScriptError error;
    commands_.clear();
    if (!parseScript(source, commands_, error)) {
        problem = "line " + std::to_string(error.line) + ": " + error.message;
        return false;
    }
    next_ = 0;
    waiting_ = 0;
    status_ = 0;
    launched_ = false;
    return true;
}

void ScriptPlayer::beforeLaunch() {
    std::size_t boot = 0;
    while (boot < commands_.size() && commands_[boot].name != "boot") ++boot;
    if (boot == commands_.size()) return;
    for (std::size_t i = 0; i < boot; ++i) {
        const ScriptCommand& command = commands_[i];
        if (command.name != "pref" && command.name != "snapshot") {
            fail(command, 2, "'" + command.name + "' needs a running game: boot first");
            return;
        }
        storeValue(command);
    }
    next_ = boot + 1;
    launched_ = true;
}

void ScriptPlayer::storeValue(const ScriptCommand& command) {
    if (command.name == "pref")
        UserDefaultEncrypt::sharedUserDefault()->setStringForKey(command.args[0].c_str(), command.args[1]);
    else storeBoardSnapshot(command.block);
}

void ScriptPlayer::fail(const ScriptCommand& command, int status, const std::string& problem) {
    std::fprintf(stderr, "line %d: %s\n", command.line, problem.c_str());
    // The status only rises: a failed expectation (1) followed by a command that cannot run (2)
    // ends as 2.
    if (status > status_) status_ = status;
    // A command that cannot run leaves the game somewhere the rest of the script did not
    // expect: stop here.
    if (status == 2) {
        // Both are needed for finished() to turn true at once.
        next_ = commands_.size();
        waiting_ = 0;
    }
}

void ScriptPlayer::beforeFrame() {
    if (waiting_ > 0) return;
    while (next_ < commands_.size()) {
        const ScriptCommand& command = commands_[next_];
        // A screenshot shows a frame drawn after everything before it.
        if (command.name == "screenshot") return;
        // Moved on before the command runs, because `quit` and fail() set next_ to the end and a
        // later increment would push it past that.
        ++next_;
        // A command may change the game behind the frames' back (a menu item pressed).
        eng::Director::instance().markChanged();
        // False means the command set a countdown; the loop picks up again in the first
        // beforeFrame() after afterFrame() has brought it to 0.
        if (!runOne(command)) return;
    }
}

bool ScriptPlayer::frameIsSeen(double) const {
    // After `frames 3` and then a screenshot, the countdown reads 3, 2 and 1 for the three frames:
    // only the last is seen, and afterFrame() takes the picture once it reaches 0.
    return waiting_ <= 1 && next_ < commands_.size() && commands_[next_].name == "screenshot";
}

void ScriptPlayer::afterFrame(double) {
    if (waiting_ > 0 && --waiting_ > 0) return;
    // Screenshots in a row all save the same frame. A missing hook counts as a failed write, which
    // gives status 1 but lets the script go on.
    while (next_ < commands_.size() && commands_[next_].name == "screenshot") {
        const ScriptCommand& command = commands_[next_++];
        if (!window_.screenshot || !window_.screenshot(command.args[0]))
            fail(command, 1, "screenshot: cannot write " + command.args[0]);
    }
}

bool ScriptPlayer::runOne(const ScriptCommand& c) {
    const auto& a = c.args;
    std::string problem;
    if (c.name == "frames") {
        waiting_ = std::strtol(a[0].c_str(), nullptr, 10);
        return waiting_ == 0;
    }
    if (c.name == "wait") {
        // Rounded to whole frames: `wait 0.0167` is 1.002 frames and so waits 1, which keeps the
        // recorder's four decimals exact. Under half a frame gives 0, and the next command runs
        // before the same frame.
        waiting_ = std::lround(std::strtod(a[0].c_str(), nullptr) / kFrameSeconds);
        return waiting_ == 0;
    }
    if (c.name == "boot") {
        // The window launches the game once; a recorded script starts with this line.
        if (launched_) fail(c, 2, "boot: the window plays one launch; use gumdroprush-headless for relaunches");
        launched_ = true;
    } else if (c.name == "clock") {
        auto& clock = eng::Clock::instance();
        // A leading plus moves the clock on by the amount, as in `+90`; a bare number sets it.
        if (a[0][0] == '+') clock.advance(std::strtod(a[0].c_str() + 1, nullptr));
        else clock.set(std::strtod(a[0].c_str(), nullptr));
    } else if (c.name == "tap") {
        tap(std::strtof(a[0].c_str(), nullptr), std::strtof(a[1].c_str(), nullptr));
    } else if (c.name == "cell") {
        eng::Vec2 centre;
        // Column and row arguments become a design point first, so a cell is tapped by the same
        // route as `tap`.
        if (RunnerHooks::boardCellCentre(std::atoi(a[0].c_str()), std::atoi(a[1].c_str()), centre, problem))
            tap(centre.x, centre.y);
        else fail(c, 2, problem);
    } else if (c.name == "press") {
        if (!RunnerHooks::pressMenuItem(a[0], problem)) fail(c, 2, problem);
    } else if (c.name == "back") {
        eng::Director::instance().backKey();
    } else if (c.name == "key") {
        if (const std::optional<GameKey> key = gameKeyNamed(a[0])) deliverGameKey(*key);
    } else if (c.name == "background" || c.name == "foreground") {
        const auto& hook = c.name == "background" ? window_.background : window_.foreground;
        if (hook) hook();
    } else if (c.name == "ad") {
        if (window_.answerAd) window_.answerAd(a[0] == "success");
    } else if (c.name == "pref" || c.name == "snapshot") {
        // The window runs one launch, so a stored value takes effect at once: the saved game
        // is read again, as a launch would read it.
        storeValue(c);
        getViveRazeManager()->LoadDataFromLocal();
    } else if (applyHover(c, problem)) {
        // A true result only says the command was a hover one; whether it worked is told by
        // problem staying empty.
        if (!problem.empty()) fail(c, 2, problem);
    } else if (c.name == "resize") {
        int width = 0, height = 0;
        if (parseWindowSize(a[0], width, height) && window_.resize) window_.resize(width, height);
    } else if (c.name == "dump") {
        std::printf("dump %s\n", compactJson(StateDump::instance().build(true)).c_str());
        // Flushed so that a program reading through a pipe gets the dump before later commands
        // run.
        std::fflush(stdout);
    } else if (c.name == "expect") {
        const Json::Value found = lookupPath(StateDump::instance().build(false), a[0]);
        // A mismatch is status 1, so the expectations after it are still checked.
        if (!compareValues(found, a[1], parseExpectedValue(a[2])))
            fail(c, 1, "expect " + a[0] + " " + a[1] + " " + a[2] + " failed: found " + compactJson(found));
    } else if (c.name == "quit" || c.name == "kill") {
        // The lines left are skipped and the exit status stays what it was so far.
        next_ = commands_.size();
    } else {
        fail(c, 2, "'" + c.name + "' does not run in the window");
    }
    return true;
}
