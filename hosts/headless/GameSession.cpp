/*
 * Turns parsed script commands into calls on one running game and reports each outcome as a
 * CommandResult. A session must boot before it executes: boot claims the data folder and starts
 * the game, then execute passes each command to run, which picks the action by name. Game time
 * moves in fixed frames, through frames, wait and the network wait, while the other commands act
 * between frames. Storing a value before launch takes a separate path that starts no game but
 * builds its host settings with the same mapping.
 */
#include "hosts/headless/GameSession.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/app/Director.h"
#include "engine/core/Clock.h"
#include "engine/io/PreferenceFile.h"
#include "engine/net/HttpClient.h"
#include "game/progress/BoardSnapshot.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/shell/HostSetup.h"
#include "game/shell/GameKey.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/RunnerHooks.h"
#include "hosts/headless/HeadlessHostMethods.h"

namespace {
HostConfig hostConfigFor(const HeadlessOptions& options) {
    HostConfig config;
    config.dataDir = options.dataDir;
    config.resourceDir = options.resources;
    config.language = options.lang;
    config.settingsFile = options.settings;
    config.frameWidth = options.frameWidth;
    config.frameHeight = options.frameHeight;
    config.clockEpoch = options.clock;
    config.lockWaitSeconds = options.lockWait;
    config.reducedMotion = options.reducedMotion;
    return config;
}
}  // namespace

GameSession::GameSession(const HeadlessOptions& options) : options_(options) {}

GameSession::~GameSession() = default;

// The claim comes first, so when it fails the game has not been started and problem carries the
// reason. A start mode, if one is given, is entered only after the game has booted.
bool GameSession::boot(std::string& problem) {
    const HostConfig config = hostConfigFor(options_);
    if (!claimDataFolder(config, problem)) return false;
    game_.boot(config, !options_.noHost, options_.ads);
    if (!options_.start.empty()) RunnerHooks::startMode(options_.start);
    return true;
}

CommandResult GameSession::tap(float x, float y) {
    game_.tap({x, y});
    return {};
}

CommandResult GameSession::press(const std::string& name) {
    std::string problem;
    if (!RunnerHooks::pressMenuItem(name, problem)) return {CommandResult::Kind::ScriptError, problem};
    return {};
}

CommandResult GameSession::cell(int row, int col) {
    // Both indexes are checked before the board is asked for a centre. The arguments come through
    // atoi, so text that is not a number arrives here as 0 and passes.
    if (row < 0 || row > 9 || col < 0 || col > 9)
        return {CommandResult::Kind::ScriptError, "cell row and column are 0..9"};
    eng::Vec2 centre;
    std::string problem;
    if (!RunnerHooks::boardCellCentre(row, col, centre, problem))
        return {CommandResult::Kind::ScriptError, problem};
    return tap(centre.x, centre.y);
}

CommandResult GameSession::ad(bool success) {
    // The host answers from a thread of its own, as a phone's ad service would.
    std::thread host([success] {
        if (success) Java_com_lumora_gumdroprush_gumdroprush_successAwardAd(nullptr, nullptr);
        else Java_com_lumora_gumdroprush_gumdroprush_failureAwardAd(nullptr, nullptr);
    });
    // Joining makes the host call return before the command is answered; destroying a thread that
    // is still joinable would terminate the process.
    host.join();
    return {};
}

CommandResult GameSession::waitForNetwork() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Each pass runs a frame, so game time advances while requests are pending. The limit is
    // measured on the steady clock, not the game's virtual one. With nothing in flight, no frame
    // runs.
    while (eng::HttpClient::instance().inFlight() > 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return {CommandResult::Kind::ScriptError, "net: requests still in flight after 10 s"};
        game_.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

CommandResult GameSession::execute(const ScriptCommand& c) {
    CommandResult result = run(c);
    // A command may change the game behind the frames' back (a menu item pressed, a clock
    // set): the next frame is drawn, not taken for a quiet one.
    eng::Director::instance().markChanged();
    // The game asked to leave during this command: end like a normal exit.
    if (result.kind == CommandResult::Kind::Ok && headlessExitRequested()) return {CommandResult::Kind::Exit, {}, 0, false};
    return result;
}

CommandResult GameSession::run(const ScriptCommand& c) {
    const auto& a = c.args;
    if (c.name == "frames") {
        game_.frames(std::strtol(a[0].c_str(), nullptr, 10));
    } else if (c.name == "wait") {
        // Rounds to the nearest frame: 0.05 s is a hair under 3 frames in floating point, which
        // truncation would make 2, and 0.005 s is about 0.3 of a frame, so none runs.
        game_.frames(std::lround(std::strtod(a[0].c_str(), nullptr) / HeadlessGame::kFrameSeconds));
    } else if (c.name == "clock") {
        auto& clock = eng::Clock::instance();
        // A leading plus moves the clock on by that many seconds, so +60 adds a minute; a bare 60
        // sets it to 60.
        if (a[0][0] == '+') clock.advance(std::strtod(a[0].c_str() + 1, nullptr));
        else clock.set(std::strtod(a[0].c_str(), nullptr));
    } else if (c.name == "tap") {
        return tap(std::strtof(a[0].c_str(), nullptr), std::strtof(a[1].c_str(), nullptr));
    } else if (c.name == "cell") {
        return cell(std::atoi(a[0].c_str()), std::atoi(a[1].c_str()));
    } else if (c.name == "press") {
        return press(a[0]);
    } else if (c.name == "back") {
        game_.runtime().backKey();
    } else if (c.name == "key") {
        if (const std::optional<GameKey> key = gameKeyNamed(a[0])) game_.runtime().key(*key);
    } else if (c.name == "background") {
        game_.runtime().enterBackground();
    } else if (c.name == "foreground") {
        game_.runtime().enterForeground();
    } else if (c.name == "ad") {
        return ad(a[0] == "success");
    } else if (c.name == "net") {
        return waitForNetwork();
    } else if (c.name == "dump" || c.name == "peek") {
        bool consume = c.name == "dump";
        return {CommandResult::Kind::Dump, game_.runtime().dumpText(consume)};
    } else if (std::string problem; applyHover(c, problem)) {
        if (!problem.empty()) return {CommandResult::Kind::ScriptError, problem};
    } else if (c.name == "screenshot" || c.name == "resize") {
        return {CommandResult::Kind::ScriptError, "'" + c.name + "' needs a window: play the script with gumdroprush --script"};
    } else if (c.name == "kill") {
        return {CommandResult::Kind::Exit, {}, 0, true};
    } else if (c.name == "quit") {
        return {CommandResult::Kind::Exit, {}, 0, false};
    } else {
        return {CommandResult::Kind::ScriptError, "'" + c.name + "' cannot run while the game runs"};
    }
    return {};
}

bool writePreferenceOffline(const HeadlessOptions& options, const ScriptCommand& command, std::string& problem) {
    const HostConfig config = hostConfigFor(options);
    if (!claimDataFolder(config, problem)) return false;
    prepareHost(config);
    auto* store = UserDefaultEncrypt::sharedUserDefault();
    if (command.name == "pref") {
        store->setStringForKey(command.args[0].c_str(), command.args[1]);
    } else {
        storeBoardSnapshot(command.block);
    }
    // The flush is followed by a wait for the writer, so true is returned only once that wait is
    // over.
    store->flush();
    eng::PreferenceFile::instance().waitForWriter();
    return true;
}
