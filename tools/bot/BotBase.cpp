/*
 * Drives one launch of a bot: run() boots the game, then repeats act(), stepFrame() and the end
 * checks until stop_ is set. Time here is counted in frames: runFrame() raises summary_.frames,
 * and now() turns that into the seconds that the press retry, the menu patience and the stall
 * watch compare. A broken rule goes through fail(), which records it and sets stop_, so the loop
 * ends without further play. Only a run limited by minutes looks at the wall clock.
 */
#include "tools/bot/BotBase.h"

#include <csignal>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "game/shell/HostSetup.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/StateDump.h"

namespace {

// How long the bot waits for its press on a popup to take effect before pressing again.
constexpr double kPressRetrySeconds = 2.0;
// A main menu whose start button never becomes pressable is left through the runner hook.
constexpr double kMenuPatienceSeconds = 30.0;

// Process-wide and never set back to 0, so a bot run later in the same process would stop after
// its first frame. volatile sig_atomic_t is the type a signal handler may write.
volatile std::sig_atomic_t stopRequested = 0;

}  // namespace

BotBase::BotBase(const BotOptions& options, const std::string& dataDir, const LaunchPlan& plan)
    : options_(options), dataDir_(dataDir), plan_(plan), policy_(options.policy, options.seed, options.solverNodes) {
    summary_.options = options;
}

BotBase::~BotBase() = default;

void BotBase::requestStop() { stopRequested = 1; }

bool BotBase::stopWasRequested() { return stopRequested != 0; }

// Starts at 0 in each launch; the frames of earlier launches move only the game's clock epoch, not
// this.
double BotBase::now() const { return static_cast<double>(summary_.frames) * HeadlessGame::kFrameSeconds; }

BotSummary BotBase::run() {
    HostConfig config;
    config.dataDir = dataDir_;
    config.resourceDir = options_.resources;
    config.language = options_.lang;
    // A relaunch's clock goes on from where the launch before stopped.
    config.clockEpoch =
        clockEpochForSeed(options_.seed) + static_cast<double>(plan_.framesBefore) * HeadlessGame::kFrameSeconds;
    game_.boot(config, true);
    // The dump's history lists would only grow over a long soak; nobody reads them here.
    StateDump::instance().stopRecording();
    started();

    wallStart_ = std::chrono::steady_clock::now();
    while (!stop_) {
        act();
        if (stop_) break;
        stepFrame();
        if (!stop_ && finished()) stop_ = true;
        if (stopRequested) {
            summary_.interrupted = true;
            stop_ = true;
        }
    }
    summary_.simulatedSeconds = now();
    summary_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    ended();
    return summary_;
}

// The frame budget comes first and holds in every kind of run. A level limit then decides alone,
// so minutes count only when levels is 0. Their clock is read on every 256th frame, so such a run
// can pass its limit by up to 255 frames.
bool BotBase::finished() {
    if (plan_.frameBudget > 0 && summary_.frames >= plan_.frameBudget) return true;
    if (options_.levels > 0) return done();
    if (summary_.frames % 256 != 0) return false;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    return wall >= options_.minutes * 60.0;
}

void BotBase::runFrame() {
    game_.frame();
    ++summary_.frames;
    if (summary_.frames % 600 == 0) {
        if (auto* recording = dynamic_cast<eng::RecordingAudioBackend*>(eng::Audio::instance().backend()))
            recording->takeEffects();
    }
}

void BotBase::noticeScreenChange(eng::Node* screen) {
    lastScreen_ = screen;
    screenSince_ = now();
    madeProgress();
    lastPress_ = -1;
}

// The wait covers every name, not just the one pressed: after btn_back at 10.0 s, a start button
// is refused until 12.0 s. Only a press that worked starts the wait, so a failed one can be tried
// again on the next call.
bool BotBase::pressOnce(const char* name) {
    if (lastPress_ >= 0 && now() - lastPress_ < kPressRetrySeconds) return false;
    std::string problem;
    if (!RunnerHooks::pressMenuItem(name, problem)) return false;
    lastPress_ = now();
    return true;
}

bool BotBase::tapCell(int row, int col) {
    eng::Vec2 centre;
    std::string problem;
    if (!RunnerHooks::boardCellCentre(row, col, centre, problem)) {
        fail("tap: " + problem);
        return false;
    }
    game_.tap(centre);
    return true;
}

void BotBase::tapDidNotPop(const GroupChoice& group) {
    char text[128];
    std::snprintf(text, sizeof text, "a tap on a group of %d at (%d,%d) did not start popping it", group.size,
                  group.cell.row, group.cell.col);
    fail(text);
}

void BotBase::actOnMenu(eng::Node* menu, const char* button, const char* mode) {
    // A popup over the menu (the daily gift, help) is closed the way a player would.
    if (!openPopups(menu).empty()) {
        pressOnce("btn_back");
        return;
    }
    if (pressOnce(button)) {
        ++summary_.menuStarts;
        return;
    }
    // Also reached while an earlier press is still in its retry wait. Resetting screenSince_ gives
    // the hook another full 30 s to take effect before it is called again.
    if (now() - screenSince_ > kMenuPatienceSeconds) {
        RunnerHooks::startMode(mode);
        ++summary_.menuFallbacks;
        screenSince_ = now();
    }
}

void BotBase::failIfStalled(const char* what) {
    if (now() - lastProgressTime_ <= kStallSeconds) return;
    char text[160];
    std::snprintf(text, sizeof text, "stalled: %s for %.0f s of game time", what, kStallSeconds);
    fail(text);
}

bool BotBase::failOnBroken(const std::vector<std::string>& broken) {
    if (broken.empty()) return false;
    std::string what = broken.front();
    if (broken.size() > 1) what += " (and " + std::to_string(broken.size() - 1) + " more)";
    fail(what);
    return true;
}

// Later failures are ignored, so the summary keeps the first cause. The frame counts from the
// start of the whole run: 5000 frames before this launch plus 120 in it give 5120. A launch of -1
// means the run has no --kill-every.
void BotBase::fail(const std::string& what) {
    if (summary_.broken) return;
    summary_.broken = true;
    BrokenInvariant& b = summary_.brokenInvariant;
    b.what = what;
    locate(b);
    b.frame = plan_.framesBefore + summary_.frames;
    b.launch = options_.killEvery > 0 ? plan_.index : -1;
    stop_ = true;
}
