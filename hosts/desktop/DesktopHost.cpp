#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/MainThreadQueue.h"
#include "engine/audio/Audio.h"
#include "engine/backends/sdl/SdlMixerAudioBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/ParticleSystem.h"
#include "game/app/GameRuntime.h"
#include "game/menus/MainSceneLayer.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/StateDump.h"
#include "hosts/common/AdOverlay.h"
#include "hosts/common/StandInHostMethods.h"
#include "hosts/desktop/DemoScene.h"
#include "hosts/desktop/DesktopProcess.h"
#include "hosts/desktop/FramePacer.h"
#include "hosts/desktop/GameWindow.h"
#include "hosts/desktop/InputRecorder.h"
#include "hosts/desktop/ScreenshotTimer.h"
#include "hosts/desktop/ScriptPlayer.h"
#include "hosts/desktop/SdlInput.h"
#include "hosts/desktop/XdgOpen.h"

namespace {

// The loop sleeps at most this long when nothing is scheduled, and then runs the frames it
// slept through: none of them changes anything, so they cost only their logic.
constexpr double kLongestIdleSleep = 0.5;
constexpr int kIdleCatchUp = 64;

// An event that only wakes the loop: work another thread posted for the main thread.
Uint32 wakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

class Host {
public:
    Host(const DesktopOptions& o, const char* argv0) : options_(o), argv0_(argv0), ads_(o.ads) {}
    // Start-up, the loop, the end; the process exit status.
    int run();

private:
    // --- start-up, in this order; each false ends the run with status 2 (1: the folder is held)
    // -1 once the game runs; otherwise the status to end with, everything started undone.
    int start();
    bool plays() const { return !options_.demo && options_.armature.empty(); }
    HostConfig hostConfig() const;
    // The atlases and the menu's own pictures decode on workers while the window and its
    // context come up; the rest is decoded when first used.
    void prefetchFirstPictures();
    bool startSdl();
    // The game's session, laid out for the window's drawable, and what the host lends it: the
    // stand-in ads, the host methods, the ads' dump section.
    void prepareGame(HostConfig config);
    void lendHostServices();
    void openRecorder(const HostConfig& config);
    bool startScript();
    bool launchGame();

    // --- the loop
    void loop();
    // One frame of the game with the drivers' share around it: a script, the recorder, a timed
    // screenshot (FrameDriver.h). `seen`: the last frame of the loop's turn, the one the window
    // shows; the others only keep the clock.
    void runFrame(double interval, bool seen);
    // Until the next frame is due, or input comes; longer when the game says nothing is
    // scheduled to change before then. True when it slept past frames that are then due.
    bool waitForNextFrame(const FramePacer& pacer, double interval);
    double animationInterval() const;
    // One game frame; while a stand-in rewarded card covers the game no game time passes.
    void stepGame(double seconds, bool draw);
    void logFirstFrame();

    // --- input and the window
    void handle(const SDL_Event& e);
    void pointerDown(int id, float x, float y);
    void pointerMove(int id, float x, float y);
    void pointerUp(int id, float x, float y);
    void background();
    void foreground();
    void hide();
    void show();
    // Nothing is drawn while nobody can see the window: the loop sleeps until an event,
    // waking now and then for work other threads posted.
    void waitWhileHidden();
    void resizeToDrawable();
    void resizeWindow(int width, int height);
    // A tap at a design point the way the player's pointer gives it (an ad card first).
    void designTap(eng::Vec2 point);
    void shutdown();

    DesktopOptions options_;
    const char* argv0_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::string resources_;
    GameWindow window_;
    GameRuntime game_;
    AdOverlay ads_;
    bool adCovers_ = false;
    bool musicPausedBeforeAd_ = false;
    InputRecorder recorder_;
    // Keys and game controllers: the game's keys, recorded as the script's `back` and `key`.
    SdlInput input_{[this](GameKey key) {
        if (key == GameKey::Escape || key == GameKey::Backspace) recorder_.back();
        else recorder_.key(gameKeyName(key));
        game_.key(key);
    }};
    ScriptPlayer script_;
    bool scripted_ = false;
    std::unique_ptr<ScreenshotTimer> screenshot_;
    std::vector<FrameDriver*> drivers_;
    bool running_ = true;
    bool hidden_ = false;  // minimised or unmapped
    bool firstFrame_ = true;
    int exitCode_ = 0;
};

// --- start-up ---------------------------------------------------------------------------------

int Host::run() {
    const int status = start();
    if (status >= 0) return status;
    loop();
    shutdown();
    return exitCode_;
}

int Host::start() {
    const HostConfig config = hostConfig();
    if (plays()) {
        // First of all: a second game on the same progress would overwrite the first's.
        std::string problem;
        if (!claimDataFolder(config, problem)) {
            std::fprintf(stderr, "gumdroprush: the game is already running: %s\n", problem.c_str());
            return 1;
        }
    }
    if (const std::string missing = missingDisplayBeforeSdl(); !missing.empty()) {
        std::fprintf(stderr, "gumdroprush: %s\n", missing.c_str());
        return 2;
    }
    resources_ = resourcesFolder(options_, argv0_);
    prefetchFirstPictures();
    if (!startSdl()) return 2;
    if (!window_.open(options_)) {
        shutdown();
        return 2;
    }
    window_.showIcon(resources_);
    prepareGame(config);
    lendHostServices();
    openRecorder(config);
    // A script's lines before its `boot` store what the launch is to read.
    if (!options_.scriptFile.empty() && !startScript()) {
        shutdown();
        return 2;
    }
    if (!launchGame()) {
        shutdown();
        return 2;
    }
    if (!options_.start.empty()) RunnerHooks::startMode(options_.start);
    return -1;
}

HostConfig Host::hostConfig() const {
    HostConfig config;
    config.dataDir = options_.dataDir;
    config.language = options_.lang;
    config.settingsFile = options_.settingsFile;
    config.clockEpoch = options_.clockEpoch;
    config.reducedMotion = options_.reducedMotion;
    return config;
}

void Host::prefetchFirstPictures() {
    if (options_.demo) return;
    eng::FileUtils::instance().setResourceRoot(resources_);
    std::vector<std::string> pictures = eng::atlasPicturesAtResourceRoot();
    for (const std::string& name : MainSceneLayer::picturesOnOpening()) pictures.push_back(name);
    eng::prefetchImages(pictures);
}

bool Host::startSdl() {
    // Mesa's software renderer (virtual servers, machines without a GPU driver) spreads every
    // frame over a thread per core; for a picture this size, waking them all costs the main
    // thread more than the drawing they take off it. A setting of the player's own wins.
    setenv("LP_NUM_THREADS", "2", 0);
    if (!startSdlWithoutBusLaunch()) {
        std::fprintf(stderr, "gumdroprush: no display (%s); to play without a window use gumdroprush-headless\n",
                     SDL_GetError());
        eng::dropPrefetchedImages();
        return false;
    }
    if (const std::string missing = missingDisplayAfterSdl(); !missing.empty()) {
        std::fprintf(stderr, "gumdroprush: %s\n", missing.c_str());
        eng::dropPrefetchedImages();
        SDL_Quit();
        return false;
    }
    return true;
}

void Host::prepareGame(HostConfig config) {
    int dw = 0, dh = 0;
    window_.drawableSize(dw, dh);
    const eng::Size frame = Letterbox::frameFor(eng::Size(static_cast<float>(dw), static_cast<float>(dh)));
    config.resourceDir = resources_;
    config.frameWidth = static_cast<int>(frame.width);
    config.frameHeight = static_cast<int>(frame.height);
    game_.prepare(config);
    // The same taps on the same clock give the same sparks.
    eng::ParticleSystem::setSeedBase(static_cast<uint32_t>(eng::Clock::instance().seconds()));
}

void Host::lendHostServices() {
    ads_.setLanguage(options_.lang);
    // Watching a stand-in rewarded ad costs no play time: the game's frames pass no time and
    // its music pauses while the card covers it. The frames are still drawn, with the card
    // over them (a game sent to the background draws nothing, and the card would not show).
    ads_.setCoverHandler([this](bool covered) {
        adCovers_ = covered;
        auto& audio = eng::Audio::instance();
        if (covered) {
            musicPausedBeforeAd_ = audio.musicPaused();
            audio.pauseBackgroundMusic();
        } else if (!musicPausedBeforeAd_ && !game_.inBackground()) {
            audio.resumeBackgroundMusic();
        }
    });
    StandInHostServices services;
    services.ads = &ads_;
    services.requestQuit = [this] { running_ = false; };
    services.openUrl = &openUrlWithXdgOpen;
    registerStandInHostMethods(services);
    StateDump::instance().addSection("ads", [this] { return ads_.dumpState(); });
}

void Host::openRecorder(const HostConfig& config) {
    drivers_.push_back(&recorder_);
    if (options_.recordFile.empty()) return;
    const eng::Size frame = eng::Director::instance().getFrameSize();
    char header[256];
    std::snprintf(header, sizeof header,
                  "recorded by gumdroprush; replay with gumdroprush-headless --frame %dx%d --lang %s%s",
                  static_cast<int>(frame.width), static_cast<int>(frame.height), config.language.c_str(),
                  options_.clockEpoch >= 0 ? " --clock <same>" : "");
    recorder_.open(options_.recordFile, header);
}

bool Host::startScript() {
    std::string problem;
    if (!script_.load(options_.scriptFile, problem)) {
        std::fprintf(stderr, "gumdroprush: %s\n", problem.c_str());
        return false;
    }
    ScriptPlayer::Window window;
    window.tap = [this](float x, float y) { designTap({x, y}); };
    window.screenshot = [this](const std::string& path) { return window_.renderer().saveScreenshot(path); };
    window.resize = [this](int width, int height) { resizeWindow(width, height); };
    window.background = [this] { background(); };
    window.foreground = [this] { foreground(); };
    window.answerAd = [this](bool watched) { ads_.answerRewarded(watched); };
    script_.setWindow(std::move(window));
    scripted_ = true;
    drivers_.push_back(&script_);
    script_.beforeLaunch();
    return script_.exitStatus() < 2;
}

bool Host::launchGame() {
    if (!options_.screenshotFile.empty()) {
        screenshot_ = std::make_unique<ScreenshotTimer>(
            options_.screenshotFile, options_.screenshotAfter,
            [this](const std::string& path) { return window_.renderer().saveScreenshot(path); });
        drivers_.push_back(screenshot_.get());
    }
    RuntimeServices backends;
    backends.renderer = &window_.renderer().backend();
    backends.audio = std::make_unique<eng::SdlMixerAudioBackend>();
    if (scripted_) {
        // A script checks what it heard and logged as the runner's dump shows it.
        backends.audio = std::make_unique<eng::RecordingAudioBackend>(std::move(backends.audio));
        backends.recordForDump = true;
    }
    backends.overlay = &ads_;
    if (!plays()) backends.application = makeDemoApplication(options_.armature, options_.lang);
    // The game itself never fails to start; an unknown --armature does.
    if (!game_.launch(std::move(backends))) return false;
    resizeToDrawable();
    // The player must hear of it: this run plays, but keeps nothing, so that the saved
    // progress survives for when the file can be read again.
    if (plays())
        if (const std::string& problem = eng::PreferenceFile::instance().loadProblem(); !problem.empty())
            std::fprintf(stderr, "gumdroprush: saved progress: %s\n", problem.c_str());
    return true;
}

// --- the loop ---------------------------------------------------------------------------------

double Host::animationInterval() const {
    const double interval = eng::Director::instance().getAnimationInterval();
    return interval > 0 ? interval : 1.0 / 60;
}

void Host::loop() {
    // Screenshot and fast runs go flat out: one frame per turn, whatever the clock.
    const bool flatOut = !options_.screenshotFile.empty() || options_.fast;
    // Work another thread posts wakes a loop that sleeps until input.
    const Uint32 wakeType = wakeEventType();
    eng::MainThreadQueue::instance().setWakeHandler([wakeType] {
        SDL_Event wake{};
        wake.type = wakeType;
        SDL_PushEvent(&wake);
    });
    FramePacer pacer(animationInterval());
    pacer.restart(steadySeconds());
    bool slept = false;
    while (running_) {
        const double interval = animationInterval();
        if (slept) {
            // The frames slept through change nothing, by the schedules' word: they run now,
            // before the input that may have woken the loop, so that input lands in the frame
            // of its moment and not in one long past.
            slept = false;
            const int behind = pacer.takeDueFrames(steadySeconds() - interval, kIdleCatchUp);
            for (int i = 0; i < behind && running_; ++i) runFrame(interval, false);
        }
        SDL_Event e;
        while (running_ && SDL_PollEvent(&e)) handle(e);
        if (!running_) break;
        if (hidden_) {
            waitWhileHidden();
            pacer.restart(steadySeconds());  // a hidden window's time is not made up for
            continue;
        }
        if (interval != pacer.interval()) pacer.setInterval(interval, steadySeconds());
        const int due = flatOut ? 1 : pacer.takeDueFrames(steadySeconds());
        if (due == 0) {
            slept = waitForNextFrame(pacer, interval);
            continue;
        }
        for (int i = 0; i < due && running_; ++i) runFrame(interval, i == due - 1);
        // Shows what the frames drew: nothing when nothing changed.
        window_.renderer().present();
        if (firstFrame_) logFirstFrame();
    }
}

void Host::runFrame(double interval, bool seen) {
    for (FrameDriver* driver : drivers_) driver->beforeFrame();
    bool looked = false;
    for (const FrameDriver* driver : drivers_) looked = looked || driver->frameIsSeen(interval);
    // A screenshot reads the whole picture, which a GL back buffer holds only when drawn whole.
    if (looked) eng::Director::instance().invalidateFrame();
    // Fast runs draw only what a screenshot shows (and the first frame, for the start-up
    // figure), though every frame is laid out and compared with the last, as in the runner, so
    // a script's dump says the same in both.
    const bool shown = !options_.fast || firstFrame_ || looked;
    const bool visited = options_.fast || seen || looked;
    WindowRenderer& renderer = window_.renderer();
    renderer.setDrawing(shown);
    if (shown && visited) renderer.beforeFrame();
    stepGame(interval, visited);
    for (FrameDriver* driver : drivers_) {
        driver->afterFrame(interval);
        if (!driver->finished()) continue;
        exitCode_ = std::max(exitCode_, driver->exitStatus());
        running_ = false;
    }
}

bool Host::waitForNextFrame(const FramePacer& pacer, double interval) {
    double wake = pacer.nextDue();
    bool idle = false;
    // A script is the player and may act at any frame; a rewarded card counts down; a
    // controller's buttons are seen only when polled.
    if (!scripted_ && !options_.fast && ads_.isIdle() && !eventsNeedPolling()) {
        const double quiet = std::min(eng::Director::instance().idleSeconds(), kLongestIdleSleep);
        // The frames before the one in which something is due change nothing: sleep past them
        // (one frame short, so the frame that matters is never late).
        const double frames = std::floor(quiet / interval) - 1;
        if (frames >= 1) {
            wake += frames * interval;
            idle = true;
        }
    }
    // Waiting on the display costs a few calls into it each time: worth it only for a long
    // sleep, where input must wake the loop. Until the next frame a plain sleep does, and the
    // events that came meanwhile are taken at its start.
    if (idle) waitForEventUntil(wake);
    else sleepUntilSteady(wake);
    return idle;
}

void Host::logFirstFrame() {
    firstFrame_ = false;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
    // The monotonic stamp lets a tool that started the process measure from its exec.
    eng::logLine("desktop: first frame drawn %.1f ms after start (process age %.0f ms, monotonic %.6f s)", ms,
                 processAgeMs(), steadySeconds());
}

// --- input and the window ---------------------------------------------------------------------

void Host::resizeToDrawable() {
    int dw = 0, dh = 0;
    window_.drawableSize(dw, dh);
    game_.resize(dw, dh);
}

void Host::pointerDown(int id, float x, float y) { game_.touchDown(id, window_.toSurface(x, y)); }

void Host::pointerMove(int id, float x, float y) { game_.touchMove(id, window_.toSurface(x, y)); }

void Host::pointerUp(int id, float x, float y) {
    if (auto start = game_.touchUp(id, window_.toSurface(x, y))) recorder_.tap(*start);
}

void Host::background() {
    if (game_.inBackground()) return;
    recorder_.background();
    game_.enterBackground();
}

void Host::foreground() {
    if (!game_.inBackground()) return;
    recorder_.foreground();
    game_.enterForeground();
}

void Host::hide() {
    hidden_ = true;
    background();
}

void Host::show() {
    hidden_ = false;
    foreground();
}

void Host::waitWhileHidden() {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 250)) {
        handle(e);
        while (running_ && SDL_PollEvent(&e)) handle(e);
    }
    // Answers other threads posted (an ad, an upload) and the store's hand-over still run; the
    // game itself is in the background, so nothing moves and nothing is drawn.
    if (running_ && hidden_ && !eng::Director::instance().isAnimating()) game_.step(0);
}

void Host::handle(const SDL_Event& e) {
    // Without a compositor an uncovered window's pixels are gone: the next frame is drawn whole.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED)
        eng::Director::instance().invalidateFrame();
    // While a script plays, it is the player: the pointer, the fingers, the keys and the
    // focus of the machine it runs on must not change what the script sees (it sends the
    // game away and back with its own lines).
    const bool windowState = e.type == SDL_WINDOWEVENT && e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED &&
                             e.window.event != SDL_WINDOWEVENT_CLOSE;
    const bool input = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION ||
                       e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION ||
                       e.type == SDL_KEYDOWN || e.type == SDL_CONTROLLERBUTTONDOWN || windowState;
    if (scripted_ && input) return;
    switch (e.type) {
        case SDL_QUIT: running_ = false; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: resizeToDrawable(); break;
                case SDL_WINDOWEVENT_LEAVE: game_.pointerHover(std::nullopt); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: hide(); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    if (hidden_) show();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST: background(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: foreground(); break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                pointerDown(0, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                pointerMove(0, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                // The mouse over the picture: screens may show what a click there would do.
                game_.pointerHover(window_.toSurface(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                pointerUp(0, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 0, wh = 0;
            window_.windowSize(ww, wh);
            // Touch ids start after the mouse's 0 and stay small for the dispatcher.
            int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
            float x = e.tfinger.x * static_cast<float>(ww), y = e.tfinger.y * static_cast<float>(wh);
            // A finger rests nowhere: a touch screen plays with taps alone.
            game_.pointerHover(std::nullopt);
            if (e.type == SDL_FINGERDOWN) pointerDown(id, x, y);
            else if (e.type == SDL_FINGERMOTION) pointerMove(id, x, y);
            else pointerUp(id, x, y);
            break;
        }
        default: input_.handle(e); break;
    }
}

void Host::resizeWindow(int width, int height) {
    window_.setSize(width, height);
    // The size-changed event comes later, or not at all without a window manager.
    resizeToDrawable();
}

void Host::designTap(eng::Vec2 point) {
    const eng::Vec2 at = game_.designToSurface(point);
    game_.touchDown(0, at);
    game_.touchUp(0, at);
}

void Host::stepGame(double seconds, bool draw) {
    if (!adCovers_) {
        game_.step(seconds, draw);
        return;
    }
    // The card counts down; the game under it is drawn as it stands.
    ads_.update(static_cast<float>(seconds));
    game_.step(0, draw);
}

void Host::shutdown() {
    eng::MainThreadQueue::instance().setWakeHandler(nullptr);
    recorder_.close();
    eng::dropPrefetchedImages();
    // Textures belong to the context: the runtime gives them back while it still exists.
    game_.shutdown();
    window_.close();
    SDL_Quit();
}

}  // namespace

int runDesktopHost(const DesktopOptions& options, const char* argv0) {
    Host host(options, argv0);
    return host.run();
}
