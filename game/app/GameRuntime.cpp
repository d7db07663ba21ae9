/*
 * Drives one game at a time from start to end for whichever host owns it. Preparing opens a
 * session, launching hands over the backends and runs the application, and each step updates the
 * overlay, runs the director's frame and then moves a virtual clock. Touches pass from surface
 * pixels through the letterbox into design units, and only those recorded as down can later move
 * or end. The session pointer marks whether a game exists: shutdown does nothing without it, so
 * preparing again and destruction can both call it freely.
 */
#include "game/app/GameRuntime.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#ifdef GR_HAVE_CURL
#include "engine/backends/curl/CurlHttpBackend.h"
#endif
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureLoader.h"
#include "game/app/GameApplication.h"
#include "game/classic/BestFoundJob.h"
#include "game/shell/KeyTarget.h"
#include "game/shell/Motion.h"
#include "game/shell/StateDump.h"

GameRuntime::GameRuntime() = default;

GameRuntime::~GameRuntime() { shutdown(); }

void GameRuntime::prepare(const HostConfig& config) {
    // The previous game must be gone before a new session is made, since shutdown would otherwise
    // end the new one.
    shutdown();
    session_ = std::make_unique<eng::Session>();
    preparing_ = std::make_unique<eng::LogCollector>();
    if (!config.dataDir.empty()) eng::FileUtils::makeDirectories(config.dataDir);
    prepareHost(config);
    // Real picture sizes: the screens lay their buttons out by the art's boxes.
    eng::installResourceLoaders();
}

// Backends are set before the application runs, because its start-up already loads art and sounds
// through them. On false the session and the renderer stay in place until shutdown or the next
// prepare clears them.
bool GameRuntime::launch(RuntimeServices services) {
    // A host that skipped prepare still plays in a session of its own.
    if (!session_) session_ = std::make_unique<eng::Session>();
    auto& director = eng::Director::instance();
    renderer_ = services.renderer;
    director.setRenderBackend(renderer_);
    // Without threads the level's best play is searched in slices of frames.
    BestFoundJob::setSliced(services.threadFree);
    eng::PreferenceFile::setFrameWrites(services.threadFree ? eng::PreferenceFile::FrameWrites::Inline
                                                            : eng::PreferenceFile::FrameWrites::Background);
#ifdef GR_HAVE_CURL
    // A backend the host brought wins; the built-in one only fills the gap.
    if (!services.http) services.http = std::make_unique<eng::CurlHttpBackend>();
#endif
    if (services.http) eng::HttpClient::instance().setBackend(std::move(services.http));
    auto& audio = eng::Audio::instance();
    audio.setBackend(services.audio ? std::move(services.audio) : std::make_unique<eng::RecordingAudioBackend>());
    // What prepare logged leads the dump's first `log`; after this the dump records it all.
    std::vector<std::string> prepared = preparing_ ? preparing_->take() : std::vector<std::string>{};
    preparing_.reset();
    if (services.recordForDump) StateDump::instance().startRecording(std::move(prepared));

    // The frame is read once here and kept for the whole game. The surface starts at the same size
    // and differs only after a resize.
    frame_ = director.getFrameSize();
    surface_ = frame_;
    applyFraming();
    overlay_ = services.overlay;
    if (overlay_) {
        // The drawer holds the overlay's own pointer, so clearing overlay_ later does not reach
        // it. The host must keep the overlay alive while the director may still draw.
        HostOverlay* overlay = overlay_;
        director.setOverlayDrawer([overlay](eng::RenderQueue& queue) {
            overlay->draw(queue, eng::Director::instance().getVisibleRect());
        });
    }

    inBackground_ = false;
    downAt_.clear();
    app_ = services.application ? std::move(services.application) : std::make_unique<GameApplication>();
    if (!app_->run()) return false;
    showBackdrop();
    return true;
}

void GameRuntime::showBackdrop() {
    // The menu's sky and hills, dimmed so the bars stay calm beside the bright picture.
    constexpr eng::Color3B kDimmed{120, 110, 130};
    if (!renderer_) return;
    // Loaded at the first call and held until shutdown, because the renderer is handed only the
    // bare pointer.
    if (!backdrop_) backdrop_ = eng::TextureCache::instance().addImage("bg1.jpg");
    renderer_->setBackdrop(backdrop_.get(), kDimmed);
}

bool GameRuntime::create(const HostConfig& config, RuntimeServices services) {
    prepare(config);
    return launch(std::move(services));
}

void GameRuntime::step(double seconds, bool draw) {
    auto& director = eng::Director::instance();
    // An ad nobody can see is not being watched.
    if (overlay_ && !inBackground_) {
        overlay_->update(static_cast<float>(seconds));
        if (!overlay_->isIdle()) director.markChanged();
    }
    director.drawFrame(static_cast<float>(seconds), draw);
    auto& clock = eng::Clock::instance();
    // Moving the clock after the frame lets everything inside the frame read the time at which it
    // began.
    if (clock.isVirtual()) clock.advance(seconds);
}

// Removes the visible origin, scales to frame pixels, flips y because design units count upwards,
// then places the point in the box. With origin (0, 0), scale 0.5 and a frame 960 high, design
// (100, 200) becomes frame (50, 860); a box at (40, 0) with scale 0.5 puts that at (65, 430).
eng::Vec2 GameRuntime::designToSurface(eng::Vec2 designPoint) const {
    const auto& director = eng::Director::instance();
    const eng::Vec2 origin = director.getVisibleOrigin();
    const float scale = director.getScale();
    const eng::Vec2 framePoint((designPoint.x - origin.x) * scale, frame_.height - (designPoint.y - origin.y) * scale);
    return eng::Vec2(box_.area.origin.x + framePoint.x * box_.scale, box_.area.origin.y + framePoint.y * box_.scale);
}

// On false the point lies in a bar and `design` is left as it was.
bool GameRuntime::toDesign(eng::Vec2 surfacePoint, eng::Vec2& design) const {
    if (!box_.contains(surfacePoint)) return false;
    design = eng::Director::instance().convertToDesign(box_.windowToFrame(surfacePoint));
    return true;
}

void GameRuntime::touchDown(int id, eng::Vec2 surfacePoint) {
    eng::Vec2 p;
    if (!toDesign(surfacePoint, p)) return;
    auto& director = eng::Director::instance();
    // A touch the overlay takes is never recorded in downAt_, so its later moves and its release
    // are dropped too.
    if (overlay_ && overlay_->takeTouch(p, director.getVisibleRect())) {
        director.markChanged();
        return;
    }
    downAt_[id] = p;
    director.touchBegan(id, p);
}

void GameRuntime::touchMove(int id, eng::Vec2 surfacePoint) {
    if (!downAt_.count(id)) return;
    eng::Vec2 p;
    // Straying into a bar only skips this move; the touch stays down and goes on when it returns.
    if (!toDesign(surfacePoint, p)) return;
    eng::Director::instance().touchMoved(id, p);
}

std::optional<eng::Vec2> GameRuntime::touchUp(int id, eng::Vec2 surfacePoint) {
    auto it = downAt_.find(id);
    if (it == downAt_.end()) return std::nullopt;
    eng::Vec2 start = it->second;
    // The start is copied and the entry erased before the director runs, so nothing here depends
    // on the map once the screens react.
    downAt_.erase(it);
    eng::Vec2 p;
    // Let go outside the picture: the touch ends where it went down.
    if (!toDesign(surfacePoint, p)) p = start;
    eng::Director::instance().touchEnded(id, p);
    return start;
}

void GameRuntime::pointerHover(std::optional<eng::Vec2> surfacePoint) {
    eng::Vec2 design;
    if (surfacePoint && toDesign(*surfacePoint, design)) eng::Director::instance().setPointerHover(design);
    else eng::Director::instance().setPointerHover(std::nullopt);
}

// Goes straight to the director as touch 0, past the overlay, the letterbox and downAt_.
void GameRuntime::tapDesign(eng::Vec2 designPoint) {
    auto& director = eng::Director::instance();
    director.touchBegan(0, designPoint);
    director.touchEnded(0, designPoint);
}

bool GameRuntime::backKey() { return eng::Director::instance().backKey(); }

bool GameRuntime::key(GameKey key) { return deliverGameKey(key); }

// The leading :: picks the free function; without it the method would call itself.
void GameRuntime::setReducedMotion(bool on) { ::setReducedMotion(on); }

bool GameRuntime::reducedMotion() const { return ::reducedMotion(); }

void GameRuntime::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    if (app_) app_->applicationDidEnterBackground();
}

void GameRuntime::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    if (app_) app_->applicationWillEnterForeground();
}

void GameRuntime::resize(int surfaceWidth, int surfaceHeight) {
    surface_ = eng::Size(static_cast<float>(surfaceWidth), static_cast<float>(surfaceHeight));
    applyFraming();
}

void GameRuntime::applyFraming() {
    // The box is refitted even without a renderer, since touches are mapped through it as well.
    box_ = Letterbox::fit(frame_, surface_);
    if (!renderer_) return;
    int x = 0, y = 0, w = 0, h = 0;
    box_.viewport(surface_.height, x, y, w, h);
    renderer_->setOutput(static_cast<int>(std::lround(surface_.width)), static_cast<int>(std::lround(surface_.height)),
                         x, y, w, h);
}

Json::Value GameRuntime::dump(bool consume) { return StateDump::instance().build(consume); }

std::string GameRuntime::dumpText(bool consume) { return compactJson(dump(consume)); }

AccessibilitySnapshot GameRuntime::accessibility(unsigned knownBoardVersion) {
    return Accessibility::instance().snapshot(true, knownBoardVersion);
}

void GameRuntime::shutdown() {
    if (!session_) return;
    // No search outlives the game.
    BestFoundJob::stopAll();
    app_.reset();
    overlay_ = nullptr;
    // The renderer drops its bare pointer before the reference that keeps the texture alive is
    // released.
    if (renderer_) renderer_->setBackdrop(nullptr, {});
    backdrop_.reset();
    // The scene leaves the stage and the caches let their textures go while the renderer the
    // host lent is still set: they belong to its context.
    session_.reset();
    preparing_.reset();
    renderer_ = nullptr;
    inBackground_ = false;
    downAt_.clear();
}
