/*
 * Wraps the game runtime for callers without a window, with boot running prepare and launch in
 * that order and every frame advancing by the same fixed step.
 */
#include "hosts/headless/HeadlessGame.h"

#include "engine/core/Log.h"
#include "hosts/headless/HeadlessHostMethods.h"

void HeadlessGame::boot(const HostConfig& config, bool registerHostMethods, AdMode ads) {
    eng::setLogToStderr(false);
    prepare(config);
    // Registered between the two halves, so the host methods are in place before the start-up
    // sequence runs.
    if (registerHostMethods) registerHeadlessHostMethods(ads);
    launch(true);
}

void HeadlessGame::prepare(const HostConfig& config) { runtime_.prepare(config); }

void HeadlessGame::launch(bool recordForDump, eng::RenderBackend* renderer) {
    RuntimeServices services;  // recording audio
    services.recordForDump = recordForDump;
    services.renderer = renderer;
    runtime_.launch(std::move(services));
}

void HeadlessGame::shutdown() { runtime_.shutdown(); }

void HeadlessGame::frame() { runtime_.step(kFrameSeconds); }

void HeadlessGame::frames(long count) {
    // A zero or negative count runs no frame.
    for (long i = 0; i < count; ++i) frame();
}

void HeadlessGame::tap(eng::Vec2 point) { runtime_.tapDesign(point); }
