#include "hosts/headless/HeadlessGame.h"

#include "engine/app/Director.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLoader.h"
#include "game/shell/GameApplication.h"
#include "game/shell/StateDump.h"
#include "hosts/headless/HeadlessHostMethods.h"

namespace {
eng::NullRenderBackend nullRenderer;
}

HeadlessGame::HeadlessGame() = default;
HeadlessGame::~HeadlessGame() = default;

void HeadlessGame::boot(const HostConfig& config, bool registerHostMethods) {
    eng::setLogToStderr(false);
    prepare(config);
    if (registerHostMethods) registerHeadlessHostMethods();
    StateDump::instance().startRecording();
    launch();
}

void HeadlessGame::prepare(const HostConfig& config) {
    prepareHost(config);
    // Real picture sizes: the screens lay their buttons out by the art's boxes.
    eng::installResourceLoaders();
}

void HeadlessGame::launch() {
    eng::Director::instance().setRenderBackend(&nullRenderer);
    eng::Audio::instance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
    // The volume outlives the backend: a game launched again in the same process (tests)
    // must not inherit an earlier game's sound switch.
    eng::Audio::instance().setEffectsVolume(1.f);
    app_ = std::make_unique<GameApplication>();
    app_->applicationDidFinishLaunching();
}

void HeadlessGame::shutdown() { app_.reset(); }

void HeadlessGame::frame() {
    eng::Director::instance().drawFrame(kFrameSeconds);
    eng::Clock::instance().advance(kFrameSeconds);
}

void HeadlessGame::frames(long count) {
    for (long i = 0; i < count; ++i) frame();
}

void HeadlessGame::tap(eng::Vec2 point) {
    auto& director = eng::Director::instance();
    director.touchBegan(0, point);
    director.touchEnded(0, point);
}
