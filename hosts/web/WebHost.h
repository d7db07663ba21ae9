#pragma once
// The game in a browser page: a WebGL canvas that fills the page's safe area, the browser's
// input, the page's visibility (and a phone held sideways) as background and foreground, the
// writable folder in IndexedDB, and the frame loop on the browser's animation frames. The
// game itself is the shared runtime.
#include <emscripten/html5.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/backends/gles/GlesRenderBackend.h"
#include "game/app/GameRuntime.h"
#include "hosts/common/AdOverlay.h"

class WebHost {
public:
    // Where the page put what the game needs.
    static constexpr const char* kDataDir = "/data";            // IDBFS, restored before main
    static constexpr const char* kResourceDir = "/resources";   // the preloaded art
    static constexpr const char* kSettingsFile = "/settings.json";  // when the page found one

    static WebHost& instance();
    // Creates the WebGL context and starts the game; false (with a message on the page)
    // when this browser cannot show it.
    bool start();
    // One animation frame of the browser: as many fixed game frames as the time that passed.
    void animationFrame(double nowMs);

    GameRuntime& game() { return game_; }
    // CSS pixels on the canvas to surface pixels.
    eng::Vec2 cssToSurface(double x, double y) const;
    eng::Vec2 surfaceToCss(eng::Vec2 surface) const;
    // Fits the canvas's pixels to its size on the page and tells the game.
    void fitCanvas();
    // The page was hidden or is going away: the game goes to the background, and whatever
    // it saved is copied to IndexedDB now.
    void pageHidden();
    void pageShown();
    // The page shows the turn hint instead of the game (a phone held sideways), or no more:
    // the game waits in the background meanwhile, as when the page is hidden.
    void setSideways(bool sideways);
    // Where a part of the ad card that is up lies, in design units; false when none is up.
    enum class AdPart { Take, Close, Card };
    bool adPart(AdPart part, eng::Rect& design) const;
    void contextLost();
    void contextRestored();
    std::string dump(bool consume);

private:
    WebHost() = default;
    void runFrame(double seconds, bool draw);
    void flushSaves();
    // Background while the page is hidden or sideways, foreground otherwise.
    void followPage();
    void quit();

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    eng::GlesRenderBackend renderer_;
    GameRuntime game_;
    std::unique_ptr<AdOverlay> ads_;  // made at start, with the ads the address asks for
    int canvasWidth_ = 0, canvasHeight_ = 0;
    double lastMs_ = -1;
    double pendingSeconds_ = 0;
    bool savesWritten_ = false;
    bool contextLost_ = false;
    bool hidden_ = false;
    bool sideways_ = false;
    bool quitRequested_ = false;
    bool drawn_ = false;
};
