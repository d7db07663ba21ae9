#pragma once
// The game running without a window: null renderer, recording audio, a virtual clock and
// fixed 1/60 s frames. The scenario runner and the bots both drive it.
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/render/Renderer.h"
#include "game/app/GameRuntime.h"
#include "hosts/common/AdMode.h"

class HeadlessGame {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // Prepares the host services and runs the start-up sequence. Without host methods every
    // host call takes its "not found" path.
    void boot(const HostConfig& config, bool registerHostMethods, AdMode ads = AdMode::StandIn);
    // The two halves of boot, for callers that fill the store between them (tests): a game
    // session with the host's folders, clock, settings and picture loaders first...
    void prepare(const HostConfig& config);
    // ...then the null renderer (or `renderer`, not owned: tests and benchmarks that look at
    // pixels), recording audio and the application's start-up sequence.
    void launch(bool recordForDump = false, eng::RenderBackend* renderer = nullptr);
    // Ends the game and its session: the next prepare starts another from nothing.
    void shutdown();
    // One frame; the wall clock moves with it.
    void frame();
    void frames(long count);
    // A touch that begins and ends at a design point.
    void tap(eng::Vec2 point);
    GameRuntime& runtime() { return runtime_; }

private:
    GameRuntime runtime_;
};
