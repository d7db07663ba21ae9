#pragma once
// The game as every host drives it: the desktop window, the browser page, the windowless
// runner and the phone's Java host only bring a surface, input and a loop, and call this.
//
//   prepare (a game session; folders, clock, settings, frame size)  → the host registers
//   its methods →  launch (backends, start-up sequence)  → step / touches / back /
//   background / resize / dump …  → shutdown (the session ends: everything of this game
//   goes, in order)  → prepare … again for another game in the same process
//
// Touches come in surface pixels (origin top-left, as windows, canvases and phone views
// report them). The game keeps the frame it was laid out for at start; when the surface
// changes shape the picture is letterboxed inside it and touches map back through the same
// box. A host overlay (the stand-in ads) is drawn over the game and sees touches first.
#include <json/json.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Session.h"
#include "engine/audio/Audio.h"
#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Renderer.h"
#include "game/access/Accessibility.h"
#include "game/shell/GameKey.h"
#include "game/shell/HostSetup.h"
#include "game/shell/Letterbox.h"

// What a host shows over the game: updated while the game is in the foreground, drawn in
// design units after the scene, and asked first about every touch that goes down.
class HostOverlay {
public:
    virtual ~HostOverlay() = default;
    virtual void update(float dt) = 0;
    // Whether it shows the same picture until something calls it (no countdown running), so
    // a frame in which nothing else changes need not be drawn.
    virtual bool isIdle() const { return false; }
    // True when the overlay took this touch (the game must not see it).
    virtual bool takeTouch(eng::Vec2 design, const eng::Rect& visible) = 0;
    virtual void draw(eng::RenderQueue& queue, const eng::Rect& visible) = 0;
};

struct RuntimeServices {
    eng::RenderBackend* renderer = nullptr;        // not owned; null: the null renderer
    std::unique_ptr<eng::AudioBackend> audio;      // null: plays nothing and remembers (tests)
    std::unique_ptr<eng::HttpBackend> http;        // null: the build's own (libcurl; none in the browser)
    // A host without threads (the browser): the store writes at the end of the frame on the
    // main thread, and the HTTP backend must be one that needs no worker.
    bool threadFree = false;
    // Collects log lines, sounds and host calls between dumps (runner, browser tests).
    bool recordForDump = false;
    std::unique_ptr<eng::Application> application;  // null: the game
    HostOverlay* overlay = nullptr;                 // not owned
};

class GameRuntime {
public:
    GameRuntime();
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    // A new game session (engine/app/Session.h), then the data folder (created when missing),
    // resources, language, settings, clock and the frame size the game lays itself out for.
    // Hosts register their methods after this; what they set up belongs to this game.
    void prepare(const HostConfig& config);
    // The backends, then the start-up sequence; false when the application did not start.
    bool launch(RuntimeServices services);
    bool create(const HostConfig& config, RuntimeServices services);

    // One frame of `seconds`; a virtual wall clock moves with it. With `draw` false the frame
    // is not drawn (it only catches up with the clock; eng::Director::drawFrame).
    void step(double seconds, bool draw = true);

    // Surface pixels, origin top-left. A touch that goes down outside the picture (in a bar)
    // is ignored; one let go outside ends where it went down. touchUp returns where the
    // finished touch went down, in design units, when the game saw it.
    void touchDown(int id, eng::Vec2 surfacePoint);
    void touchMove(int id, eng::Vec2 surfacePoint);
    std::optional<eng::Vec2> touchUp(int id, eng::Vec2 surfacePoint);
    // A mouse pointer resting over the surface (pixels), or gone (none): screens show what a
    // click there would do. Outside the picture it counts as gone. Touch screens never call it.
    void pointerHover(std::optional<eng::Vec2> surfacePoint);
    // A touch that begins and ends at a design point (the runner's and the bots' taps).
    void tapDesign(eng::Vec2 designPoint);
    // True when a layer took the back key.
    bool backKey();
    // A key from a keyboard or a gamepad (Escape and Backspace are the back key); true when a
    // screen or popup received it. While keys are in use the screens draw their focus.
    bool key(GameKey key);
    // Reduced motion (game/shell/Motion.h), set at start from HostConfig and the settings;
    // a host may change it at any time (the browser when the player's preference changes).
    void setReducedMotion(bool on);
    bool reducedMotion() const;

    // Repeated calls are harmless: only a change reaches the application.
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return inBackground_; }

    // The surface changed size (pixels); the game's frame stays, the picture is refitted.
    void resize(int surfaceWidth, int surfaceHeight);
    const Letterbox& framing() const { return box_; }
    // Where a design point is on the surface (pixels, origin top-left): what a host's tests
    // click to reach a button or a cell.
    eng::Vec2 designToSurface(eng::Vec2 designPoint) const;
    eng::Size frameSize() const { return frame_; }

    // The state as the runner's `dump` prints it; `consume` empties the "since the previous
    // dump" lists.
    Json::Value dump(bool consume = true);
    std::string dumpText(bool consume = true);
    // What a screen reader's mirror shows (game/access/Accessibility.h): the announcements
    // since the previous call (taken), the focus's name, the buttons that have the keys, and
    // the board's cells with the version that says when to read them again (left out when
    // they are those of `knownBoardVersion`).
    AccessibilitySnapshot accessibility(unsigned knownBoardVersion = Accessibility::kNoVersion);

    // Ends the game at any moment (mid-level, mid-upload, from an exit handler): the host's
    // overlay and the application go, then the session ends everything of this game in order
    // (transfers, the scene, the progress's exit save, the store reaching the disk, textures
    // while the renderer's context still exists). Harmless when nothing runs.
    void shutdown();
    eng::Application* application() { return app_.get(); }

private:
    void applyFraming();
    // The bars beside a letterboxed picture show the game's own background, dimmed.
    void showBackdrop();
    bool toDesign(eng::Vec2 surfacePoint, eng::Vec2& design) const;

    std::unique_ptr<eng::Session> session_;  // first made, last to go
    // What prepare logged (a settings file that could not be read, say), for a dump that
    // records from the launch on: its lines lead the first dump's `log`.
    std::unique_ptr<eng::LogCollector> preparing_;
    std::unique_ptr<eng::Application> app_;
    eng::RenderBackend* renderer_ = nullptr;
    HostOverlay* overlay_ = nullptr;
    eng::Size frame_;
    eng::Size surface_;
    Letterbox box_;
    bool inBackground_ = false;
    std::map<int, eng::Vec2> downAt_;  // touch id → where it went down (design units)
    eng::RefPtr<eng::Texture> backdrop_;  // what the bars beside the picture show
};
