#include "hosts/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/core/Log.h"
#include "engine/backends/web/FetchHttpBackend.h"
#include "engine/backends/web/WebAudioBackend.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "engine/render/TextureLoader.h"
#include "game/shell/Letterbox.h"
#include "game/shell/StateDump.h"
#include "hosts/common/StandInHostMethods.h"
#include "hosts/web/WebInput.h"
#include "hosts/web/WebPage.h"

namespace {
constexpr const char* kCanvas = "#canvas";
constexpr double kFrameSeconds = 1.0 / 60.0;
// A slow browser (software WebGL, a busy machine) runs several game frames per animation
// frame so the game keeps real time; but a tab that stalls for longer does not replay it all.
constexpr double kMaxCatchUpSeconds = 0.25;
}  // namespace

WebHost& WebHost::instance() {
    static WebHost* host = new WebHost;  // lives as long as the page
    return *host;
}

bool WebHost::start() {
    const double mainAt = emscripten_get_now();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = true;
    // The canvas keeps its pixels once composited, so a frame draws only what changed in it:
    // under the breathing mascots of a still board that is a few boxes, not the page.
    attributes.preserveDrawingBuffer = true;
    attributes.majorVersion = 1;
    context_ = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context_ <= 0) {
        web_page::showMessage(
            "Gumdrop Rush needs WebGL, which this browser has switched off or does not have. "
            "Turn on hardware acceleration or try another browser.");
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    if (!renderer_.initialize()) {
        web_page::showMessage("Gumdrop Rush could not set up its graphics in this browser.");
        return false;
    }
    renderer_.setKeepsDrawable(true);

    fitCanvas();
    // A phone started sideways shows the turn hint: the game lays itself out for the phone
    // held upright, as the player will hold it.
    sideways_ = web_page::sideways();
    const float longSide = static_cast<float>(std::max(canvasWidth_, canvasHeight_));
    const float shortSide = static_cast<float>(std::min(canvasWidth_, canvasHeight_));
    const eng::Size frame = Letterbox::frameFor(
        sideways_ ? eng::Size(shortSide, longSide)
                  : eng::Size(static_cast<float>(canvasWidth_), static_cast<float>(canvasHeight_)));
    HostConfig config;
    config.dataDir = kDataDir;
    config.resourceDir = kResourceDir;
    config.language = web_page::language();
    config.reducedMotion = web_page::prefersReducedMotion();
    if (eng::FileUtils::fileExists(kSettingsFile)) config.settingsFile = kSettingsFile;
    config.frameWidth = static_cast<int>(frame.width);
    config.frameHeight = static_cast<int>(frame.height);
    game_.prepare(config);
    eng::setPictureDecoder([](const std::string& name) {
        return web_page::takeDecodedPicture(eng::FileUtils::instance().fullPathForResource(name));
    });

    // No ad network in a browser: no banner or interstitial, and the bonus card for the
    // rewarded offer; ?ads=stand-in brings the stand-ins, for trying every ad path.
    ads_ = std::make_unique<AdOverlay>(web_page::adsStandIn() ? AdMode::StandIn : AdMode::None);
    ads_->setLanguage(config.language);
    StandInHostServices services;
    services.ads = ads_.get();
    services.channel = "web";
    services.requestQuit = [this] { quitRequested_ = true; };
    services.openUrl = [](const std::string& url) {
        web_page::openTab(url);
        return true;
    };
    registerStandInHostMethods(services);

    // Whatever a frame wrote to the preference file is copied to IndexedDB after that frame.
    eng::PreferenceFile::setWriteListener([this] { savesWritten_ = true; });

    RuntimeServices backends;
    backends.renderer = &renderer_;
    backends.audio = std::make_unique<eng::WebAudioBackend>();
    backends.http = std::make_unique<eng::FetchHttpBackend>();
    backends.threadFree = true;
    backends.recordForDump = true;
    backends.overlay = ads_.get();
    // The ads as the page's tests see them (the runner has none).
    StateDump::instance().addSection("ads", [this] { return ads_->dumpState(); });
    game_.launch(std::move(backends));
    game_.resize(canvasWidth_, canvasHeight_);
    installWebInput(*this, kCanvas);
    web_page::watchSideways();
    web_page::watchReducedMotion();
    followPage();
    // Where a slow start goes: before main (download, compile, IndexedDB) or in start-up.
    eng::logLine("web: main ran %.0f ms after navigation; start-up took %.0f ms", mainAt,
                 emscripten_get_now() - mainAt);
    return true;
}

void WebHost::fitCanvas() {
    double cssW = 0, cssH = 0;
    web_page::canvasCssSize(cssW, cssH);
    const double ratio = web_page::devicePixelRatio();
    int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    if (w == canvasWidth_ && h == canvasHeight_) return;
    canvasWidth_ = w;
    canvasHeight_ = h;
    emscripten_set_canvas_element_size(kCanvas, w, h);
    if (game_.application()) game_.resize(w, h);
}

eng::Vec2 WebHost::cssToSurface(double x, double y) const {
    double cssW = 0, cssH = 0;
    web_page::canvasCssSize(cssW, cssH);
    const double sx = cssW > 0 ? canvasWidth_ / cssW : 1.0, sy = cssH > 0 ? canvasHeight_ / cssH : 1.0;
    return eng::Vec2(static_cast<float>(x * sx), static_cast<float>(y * sy));
}

eng::Vec2 WebHost::surfaceToCss(eng::Vec2 surface) const {
    double cssW = 0, cssH = 0;
    web_page::canvasCssSize(cssW, cssH);
    const double sx = canvasWidth_ > 0 ? cssW / canvasWidth_ : 1.0, sy = canvasHeight_ > 0 ? cssH / canvasHeight_ : 1.0;
    return eng::Vec2(static_cast<float>(surface.x * sx), static_cast<float>(surface.y * sy));
}

void WebHost::animationFrame(double nowMs) {
    // The exit button is handled between frames (a click), or inside one (a touch the game
    // saw in a frame): either way the page leaves at the next animation frame.
    if (quitRequested_) {
        quit();
        return;
    }
    if (lastMs_ < 0) {
        // The very first animation frame draws one game frame at once.
        lastMs_ = nowMs;
        pendingSeconds_ = kFrameSeconds;
    } else {
        pendingSeconds_ = std::min(pendingSeconds_ + (nowMs - lastMs_) / 1000.0, kMaxCatchUpSeconds);
        lastMs_ = nowMs;
    }
    if (contextLost_) return;
    // Fixed game frames, as on every host: a 120 Hz screen does not play twice as fast.
    // Half a frame of slack keeps a 60 Hz screen at one game frame per animation frame. Only
    // the last is drawn, the one the page shows; a frame in which nothing can change is not
    // drawn either (the game knows), so a still page costs the browser no WebGL call at all.
    int frames = 0;
    for (double left = pendingSeconds_; left >= kFrameSeconds * 0.5; left -= kFrameSeconds) ++frames;
    for (int i = 0; i < frames && !quitRequested_; ++i) {
        runFrame(kFrameSeconds, i == frames - 1);
        pendingSeconds_ -= kFrameSeconds;
    }
}

void WebHost::runFrame(double seconds, bool draw) {
    const double started = emscripten_get_now();
    game_.step(seconds, draw);
    web_page::frameCost(emscripten_get_now() - started);
    if (!drawn_) {
        drawn_ = true;
        web_page::firstFrameDrawn();
    }
    if (savesWritten_) {
        savesWritten_ = false;
        web_page::syncSaves(eng::PreferenceFile::instance().path());
    }
}

void WebHost::flushSaves() {
    // The frame that would have written may never come: write and copy now.
    eng::PreferenceFile::instance().commitFrame();
    savesWritten_ = false;
    web_page::syncSaves(eng::PreferenceFile::instance().path());
}

void WebHost::pageHidden() {
    // Phones end a background tab without another word: whatever the game keeps is written
    // and copied now, also when it was away already (sideways).
    hidden_ = true;
    if (game_.inBackground()) flushSaves();
    else followPage();
}

void WebHost::pageShown() {
    hidden_ = false;
    followPage();
}

void WebHost::setSideways(bool sideways) {
    sideways_ = sideways;
    followPage();
}

void WebHost::followPage() {
    const bool away = hidden_ || sideways_;
    if (away == game_.inBackground()) return;
    if (away) {
        game_.enterBackground();
        flushSaves();
        return;
    }
    game_.enterForeground();
    // The time away is not played.
    lastMs_ = -1;
}

bool WebHost::adPart(AdPart part, eng::Rect& design) const {
    if (!ads_) return false;
    const eng::Rect visible = eng::Director::instance().getVisibleRect();
    switch (ads_->card()) {
        case AdOverlay::Card::None: return false;
        case AdOverlay::Card::Bonus:
            design = part == AdPart::Take    ? BonusCard::takeRect(visible)
                     : part == AdPart::Close ? BonusCard::closeRect(visible)
                                             : BonusCard::cardRect(visible);
            return true;
        case AdOverlay::Card::Rewarded:
        case AdOverlay::Card::Interstitial:
            if (part == AdPart::Take) return false;
            design = part == AdPart::Close ? AdOverlay::closeRect(visible) : AdOverlay::cardRect(visible);
            return true;
    }
    return false;
}

void WebHost::contextLost() {
    contextLost_ = true;
    web_page::showMessage("The graphics were lost for a moment; the game will be back as soon as the browser allows.");
}

void WebHost::contextRestored() {
    emscripten_webgl_make_context_current(context_);
    renderer_.forgetContext();
    if (!renderer_.initialize()) {
        web_page::showMessage("The graphics could not be set up again. Reload the page to go on playing.");
        return;
    }
    eng::reloadTextureResources();
    game_.resize(canvasWidth_, canvasHeight_);
    contextLost_ = false;
    web_page::showMessage("");
}

void WebHost::quit() {
    emscripten_cancel_main_loop();
    game_.enterBackground();
    flushSaves();
    web_page::showThanks();
}

std::string WebHost::dump(bool consume) { return game_.dumpText(consume); }
