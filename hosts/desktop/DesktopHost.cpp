#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/MainThreadQueue.h"
#include "engine/audio/Audio.h"
#include "engine/backends/sdl/SdlMixerAudioBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "engine/render/Image.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/menus/MainSceneLayer.h"
#include "game/app/GameRuntime.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/StateDump.h"
#include "hosts/common/AdOverlay.h"
#include "hosts/common/StandInHostMethods.h"
#include "hosts/desktop/DemoScene.h"
#include "hosts/desktop/FramePacer.h"
#include "hosts/desktop/InputRecorder.h"
#include "hosts/desktop/SdlInput.h"
#include "hosts/desktop/ScriptPlayer.h"
#include "hosts/desktop/WindowRenderer.h"
#include "hosts/desktop/XdgOpen.h"

namespace {

std::string exeDirResources(const char* argv0) {
    char buf[PATH_MAX] = {};
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string exe = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string(argv0 ? argv0 : "");
    std::size_t slash = exe.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
    return dir + "/../resources";
}

// Milliseconds since the kernel started this process (10 ms steps): start-up as a player sees it,
// including the loading of the program before main.
double processAgeMs() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 22) {
            startTicks = std::strtoull(field.c_str(), nullptr, 10);
            break;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sleepUntilSteady(double seconds) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds))));
}

// With a joystick or game controller attached SDL cannot wait for events: its wait polls
// every millisecond. The loop then sleeps plainly and polls once a frame.
bool eventsNeedPolling() { return SDL_NumJoysticks() > 0; }

// Sleeps until `seconds` on the steady clock or until an event arrives, whichever is first;
// the event stays queued. SDL counts whole milliseconds, so the last one is slept precisely.
void waitForEventUntil(double seconds) {
    if (eventsNeedPolling()) {
        sleepUntilSteady(seconds);
        return;
    }
    const double left = seconds - steadySeconds();
    if (left >= 0.002 && SDL_WaitEventTimeout(nullptr, static_cast<int>(left * 1000.0) - 1) == 1) return;
    if (SDL_PollEvent(nullptr) == 1) return;
    sleepUntilSteady(seconds);
}

// The loop sleeps at most this long when nothing is scheduled, and then runs the frames it
// slept through: none of them changes anything, so they cost only their logic.
constexpr double kLongestIdleSleep = 0.5;
constexpr int kIdleCatchUp = 64;

// An event that only wakes the loop: work another thread posted for the main thread.
Uint32 wakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// Without a session bus, SDL's D-Bus use (screen saver, input methods) makes libdbus fork a
// helper to start one: a bus with nothing on it, for as long as the display lives. The fork
// comes while the pictures decode on workers, and a child forked while a worker holds the
// allocator's lock can hang on it, with SDL waiting for the child (it did under
// AddressSanitizer, in about one start in four). An address of no bus makes libdbus give up at
// once; programs the game starts later see the environment as it was.
bool startSdlWithoutBusLaunch() {
    const bool noBus = std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr;
    if (noBus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    const bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
    if (noBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    return ok;
}

std::string chooseResources(const DesktopOptions& o, const char* argv0) {
    if (!o.resourceDir.empty()) return o.resourceDir;
#ifdef GR_RESOURCE_DIR
    if (eng::FileUtils::fileExists(GR_RESOURCE_DIR)) return GR_RESOURCE_DIR;
#endif
    return exeDirResources(argv0);
}

class Host {
public:
    Host(const DesktopOptions& o, const char* argv0) : options_(o), argv0_(argv0), ads_(o.ads) {}
    int run();

private:
    bool openWindow();
    // The window with the renderer asked for; false with the reason in `problem`.
    bool openWindowWith(RendererChoice choice, std::string& problem);
    // The game's icon on the window (and in the task bar), from the built resources.
    void showIcon(const std::string& resources);
    void resizeToDrawable();
    eng::Vec2 toSurface(float windowX, float windowY) const;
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
    void shutdown();
    bool startScript();
    // One frame of the game, with the script's and the recorder's share. `seen`: the last
    // frame of the loop's turn, the one the window shows; the others only keep the clock.
    void runFrame(double interval, bool seen);
    // Until the next frame is due, or input comes; longer when the game says nothing is
    // scheduled to change before then. True when it slept past frames that are then due.
    bool waitForNextFrame(const FramePacer& pacer, double interval);
    void resizeWindow(int width, int height);
    // A tap at a design point the way the player's pointer gives it (an ad card first).
    void designTap(eng::Vec2 point);
    // One game frame; while a stand-in rewarded card covers the game no game time passes.
    void stepGame(double seconds, bool draw);

    DesktopOptions options_;
    const char* argv0_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowRenderer> renderer_;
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
    bool running_ = true;
    bool hidden_ = false;  // minimised or unmapped
    bool firstFrame_ = true;
    double elapsed_ = 0;  // game time played
    int exitCode_ = 0;
};

void Host::showIcon(const std::string& resources) {
    const std::optional<std::string> bytes = eng::FileUtils::readFile(resources + "/icon.png");
    std::optional<eng::Image> icon = bytes ? eng::Image::decode(*bytes, "icon.png") : std::nullopt;
    if (!icon) return;
    // Decoded pictures are premultiplied; a window icon wants its colours straight.
    uint8_t* p = icon->pixels();
    for (std::size_t i = 0; i < icon->byteSize(); i += 4)
        if (p[i + 3] > 0 && p[i + 3] < 255)
            for (int c = 0; c < 3; ++c) p[i + c] = static_cast<uint8_t>(std::min(255, p[i + c] * 255 / p[i + 3]));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(p, icon->width, icon->height, 32, icon->width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

bool Host::openWindow() {
    std::string problem;
    if (openWindowWith(options_.renderer, problem)) {
        eng::logLine("desktop: frames drawn by %s", renderer_->description());
        return true;
    }
    // The software renderer needs a surface of a pixel layout it draws; GL is the way left.
    if (options_.renderer == RendererChoice::Automatic && renderer_ && renderer_->kind() == RendererChoice::Software) {
        std::fprintf(stderr, "gumdroprush: %s; drawing with OpenGL ES 2 instead\n", problem.c_str());
        if (openWindowWith(RendererChoice::Gl, problem)) return true;
    }
    std::fprintf(stderr, "gumdroprush: %s; to play without a window use gumdroprush-headless\n", problem.c_str());
    return false;
}

bool Host::openWindowWith(RendererChoice choice, std::string& problem) {
    if (renderer_) renderer_->detach();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    renderer_ = makeWindowRenderer(choice);
    Uint32 flags = renderer_->windowFlags() | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = options_.frameWidth, h = options_.frameHeight;
    SDL_DisplayMode screen;
    if (options_.fullscreen && SDL_GetDesktopDisplayMode(0, &screen) == 0) {
        // Made at the screen's size from the start: without a window manager nothing would
        // grow a small window to fill the screen, and the game would lay out for a size the
        // window never had.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        x = y = 0;
        w = screen.w;
        h = screen.h;
    } else if (options_.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow("Gumdrop Rush", x, y, w, h, flags);
    if (!window_) {
        problem = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    return renderer_->attach(window_, options_.screenshotFile.empty() && !options_.fast, problem);
}

void Host::resizeToDrawable() {
    int dw = 0, dh = 0;
    renderer_->drawableSize(dw, dh);
    game_.resize(dw, dh);
}

eng::Vec2 Host::toSurface(float windowX, float windowY) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    renderer_->drawableSize(dw, dh);
    // Mouse coordinates come in window points; the game's surface is the drawable, in pixels.
    float sx = ww > 0 ? static_cast<float>(dw) / ww : 1.f, sy = wh > 0 ? static_cast<float>(dh) / wh : 1.f;
    return eng::Vec2(windowX * sx, windowY * sy);
}

void Host::pointerDown(int id, float x, float y) { game_.touchDown(id, toSurface(x, y)); }

void Host::pointerMove(int id, float x, float y) { game_.touchMove(id, toSurface(x, y)); }

void Host::pointerUp(int id, float x, float y) {
    if (auto start = game_.touchUp(id, toSurface(x, y))) recorder_.tap(*start);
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
                game_.pointerHover(toSurface(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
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
            SDL_GetWindowSize(window_, &ww, &wh);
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

bool Host::startScript() {
    std::string problem;
    if (!script_.load(options_.scriptFile, problem)) {
        std::fprintf(stderr, "gumdroprush: %s\n", problem.c_str());
        return false;
    }
    ScriptPlayer::Window window;
    window.tap = [this](float x, float y) { designTap({x, y}); };
    window.screenshot = [this](const std::string& path) { return renderer_->saveScreenshot(path); };
    window.resize = [this](int width, int height) { resizeWindow(width, height); };
    window.background = [this] { background(); };
    window.foreground = [this] { foreground(); };
    window.answerAd = [this](bool watched) { ads_.answerRewarded(watched); };
    script_.setWindow(std::move(window));
    scripted_ = true;
    script_.beforeLaunch();
    return script_.exitStatus() < 2;
}

void Host::resizeWindow(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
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

void Host::runFrame(double interval, bool seen) {
    if (scripted_) script_.beforeFrame();
    const bool shotDue = !options_.screenshotFile.empty() && elapsed_ + interval + 1e-9 >= options_.screenshotAfter;
    const bool looked = shotDue || (scripted_ && script_.frameIsSeen());
    // A screenshot reads the whole picture, which a GL back buffer holds only when drawn whole.
    if (looked) eng::Director::instance().invalidateFrame();
    // Fast runs draw only what a screenshot shows (and the first frame, for the start-up
    // figure), though every frame is laid out and compared with the last, as in the runner, so
    // a script's dump says the same in both.
    const bool shown = !options_.fast || firstFrame_ || looked;
    const bool visited = options_.fast || seen || looked;
    renderer_->setDrawing(shown);
    if (shown && visited) renderer_->beforeFrame();
    stepGame(interval, visited);
    recorder_.advance(interval);
    elapsed_ += interval;
    if (shotDue) {
        exitCode_ = renderer_->saveScreenshot(options_.screenshotFile) ? 0 : 1;
        running_ = false;
    }
    if (scripted_) {
        script_.afterFrame();
        if (script_.finished()) {
            exitCode_ = std::max(exitCode_, script_.exitStatus());
            running_ = false;
        }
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

void Host::shutdown() {
    eng::MainThreadQueue::instance().setWakeHandler(nullptr);
    recorder_.close();
    eng::dropPrefetchedImages();
    // Textures belong to the context: the runtime gives them back while it still exists.
    game_.shutdown();
    if (renderer_) renderer_->detach();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
}

int Host::run() {
    auto started = std::chrono::steady_clock::now();
    HostConfig config;
    config.dataDir = options_.dataDir;
    config.language = options_.lang;
    config.settingsFile = options_.settingsFile;
    config.clockEpoch = options_.clockEpoch;
    config.reducedMotion = options_.reducedMotion;
    if (!options_.demo && options_.armature.empty()) {
        // First of all: a second game on the same progress would overwrite the first's.
        std::string problem;
        if (!claimDataFolder(config, problem)) {
            std::fprintf(stderr, "gumdroprush: the game is already running: %s\n", problem.c_str());
            return 1;
        }
    }
    // Nothing to show a window on: say so before SDL's own probing adds lines of its own.
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "gumdroprush: no display; to play without a window use gumdroprush-headless\n");
        return 2;
    }
    const std::string resources = chooseResources(options_, argv0_);
    if (!options_.demo) {
        // The atlases and the menu's own pictures decode on workers while the window and its
        // context come up; the rest is decoded when first used.
        eng::FileUtils::instance().setResourceRoot(resources);
        std::vector<std::string> pictures = eng::atlasPicturesAtResourceRoot();
        for (const std::string& name : MainSceneLayer::picturesOnOpening()) pictures.push_back(name);
        eng::prefetchImages(pictures);
    }
    // Mesa's software renderer (virtual servers, machines without a GPU driver) spreads every
    // frame over a thread per core; for a picture this size, waking them all costs the main
    // thread more than the drawing they take off it. A setting of the player's own wins.
    setenv("LP_NUM_THREADS", "2", 0);
    if (!startSdlWithoutBusLaunch()) {
        std::fprintf(stderr,
                     "gumdroprush: no display (%s); to play without a window use gumdroprush-headless\n",
                     SDL_GetError());
        eng::dropPrefetchedImages();
        return 2;
    }
    // Without a display SDL falls back to drawing nowhere; that is only wanted when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(requested && std::strcmp(requested, driver) == 0)) {
        std::fprintf(stderr, "gumdroprush: no display; to play without a window use gumdroprush-headless\n");
        eng::dropPrefetchedImages();
        SDL_Quit();
        return 2;
    }
    if (!openWindow()) {
        shutdown();
        return 2;
    }
    showIcon(resources);
    int dw = 0, dh = 0;
    renderer_->drawableSize(dw, dh);
    const eng::Size frame = Letterbox::frameFor(eng::Size(static_cast<float>(dw), static_cast<float>(dh)));

    config.resourceDir = resources;
    config.frameWidth = static_cast<int>(frame.width);
    config.frameHeight = static_cast<int>(frame.height);
    game_.prepare(config);
    // The same taps on the same clock give the same sparks.
    eng::ParticleSystem::setSeedBase(static_cast<uint32_t>(eng::Clock::instance().seconds()));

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

    if (!options_.recordFile.empty()) {
        char header[256];
        std::snprintf(header, sizeof header,
                      "recorded by gumdroprush; replay with gumdroprush-headless --frame %dx%d --lang %s%s",
                      config.frameWidth, config.frameHeight, options_.lang.c_str(), options_.clockEpoch >= 0 ? " --clock <same>" : "");
        recorder_.open(options_.recordFile, header);
    }

    // A script's lines before its `boot` store what the launch is to read.
    if (!options_.scriptFile.empty() && !startScript()) {
        shutdown();
        return 2;
    }

    RuntimeServices backends;
    backends.renderer = &renderer_->backend();
    backends.audio = std::make_unique<eng::SdlMixerAudioBackend>();
    if (scripted_) {
        // A script checks what it heard and logged as the runner's dump shows it.
        backends.audio = std::make_unique<eng::RecordingAudioBackend>(std::move(backends.audio));
        backends.recordForDump = true;
    }
    backends.overlay = &ads_;
    if (options_.demo || !options_.armature.empty())
        backends.application = makeDemoApplication(options_.armature, options_.lang);
    // The game itself never fails to start; an unknown --armature does.
    if (!game_.launch(std::move(backends))) {
        shutdown();
        return 2;
    }
    resizeToDrawable();
    // The player must hear of it: this run plays, but keeps nothing, so that the saved
    // progress survives for when the file can be read again.
    if (!options_.demo && options_.armature.empty())
        if (const std::string& problem = eng::PreferenceFile::instance().loadProblem(); !problem.empty())
            std::fprintf(stderr, "gumdroprush: saved progress: %s\n", problem.c_str());
    if (!options_.start.empty()) RunnerHooks::startMode(options_.start);

    auto& director = eng::Director::instance();
    auto animationInterval = [&director] {
        return director.getAnimationInterval() > 0 ? director.getAnimationInterval() : 1.0 / 60;
    };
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
        // Screenshot and fast runs go flat out: one frame per turn, whatever the clock.
        const int due = flatOut ? 1 : pacer.takeDueFrames(steadySeconds());
        if (due == 0) {
            slept = waitForNextFrame(pacer, interval);
            continue;
        }
        for (int i = 0; i < due && running_; ++i) runFrame(interval, i == due - 1);
        // Shows what the frames drew: nothing when nothing changed.
        renderer_->present();
        if (firstFrame_) {
            firstFrame_ = false;
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            // The monotonic stamp lets a tool that started the process measure from its exec.
            eng::logLine("desktop: first frame drawn %.1f ms after start (process age %.0f ms, monotonic %.6f s)", ms,
                         processAgeMs(), steadySeconds());
        }
    }
    shutdown();
    return exitCode_;
}

}  // namespace

int runDesktopHost(const DesktopOptions& options, const char* argv0) {
    Host host(options, argv0);
    return host.run();
}
