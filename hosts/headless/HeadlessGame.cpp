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
    prepareHost(config);
    eng::Director::instance().setRenderBackend(&nullRenderer);
    // Real picture sizes: the screens lay their buttons out by the art's boxes.
    eng::installResourceLoaders();
    eng::Audio::instance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
    if (registerHostMethods) registerHeadlessHostMethods();
    StateDump::instance().startRecording();

    app_ = std::make_unique<GameApplication>();
    app_->applicationDidFinishLaunching();
}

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
