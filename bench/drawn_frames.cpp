// What a frame costs the whole process (every thread: the CPU renderer's workers too) when the
// CPU renderer draws only what changed, at the desktop window's default 480 x 720: the menu
// with its ambient animation (floating title, swaying lollipops, breathing mascots), a still
// classic board (its mascots breathe), and play with a tap every 2 s. The counters give the
// pixels drawn per frame and the share of frames that reached the screen.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/Director.h"
#include "engine/backends/soft/SoftRenderBackend.h"
#include "engine/core/Log.h"
#include "engine/io/ScratchFolder.h"
#include "game/shell/RunnerHooks.h"
#include "hosts/headless/HeadlessGame.h"

namespace {

constexpr int kWidth = 480, kHeight = 720;

// Boots the game on a private folder with the CPU renderer, lets `open` bring up the screen,
// then measures frames, calling `each` before every one of them.
template <typename Open, typename Each>
void measure(benchmark::State& state, Open open, Each each) {
    eng::setLogToStderr(false);
    eng::ScratchFolder folder("gr-bench-drawn");
    HostConfig config;
    config.dataDir = folder.path();
    config.resourceDir = std::string(GR_BINARY_DIR) + "/resources";
    config.clockEpoch = 1798027200.0;
    config.frameWidth = kWidth;
    config.frameHeight = kHeight;
    eng::SoftRenderBackend renderer(2);
    renderer.useOwnBuffer(kWidth, kHeight, eng::PixelOrder::BGRX);
    {
        HeadlessGame game;
        game.prepare(config);
        game.launch(false, &renderer);
        open(game);
        auto& director = eng::Director::instance();
        long frame = 0, presented = 0;
        double pixels = 0;
        for (auto _ : state) {
            each(game, frame++);
            game.frame();
            pixels += static_cast<double>(director.lastFrameStats().damagedPixels);
            presented += director.lastFrameStats().presented;
        }
        state.counters["pixelsPerFrame"] = frame ? pixels / static_cast<double>(frame) : 0;
        state.counters["presentedShare"] = frame ? static_cast<double>(presented) / static_cast<double>(frame) : 0;
        game.shutdown();
    }
    eng::Director::reset();
}

void BM_MenuWithAmbientAnimation(benchmark::State& state) {
    measure(state, [](HeadlessGame& game) { game.frames(60 * 4); }, [](HeadlessGame&, long) {});
}

void openClassic(HeadlessGame& game) {
    game.frames(60 * 2);
    RunnerHooks::startMode("classic");
    // Intro, banner, the deal.
    game.frames(60 * 8);
}

void BM_StillClassicBoard(benchmark::State& state) { measure(state, openClassic, [](HeadlessGame&, long) {}); }

// The first cell (row 0 first, as the dump gives the grid) with a same-coloured neighbour.
bool findGroup(const Json::Value& grid, int& row, int& col) {
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            const std::string line = grid[r].asString(), above = r < 9 ? grid[r + 1].asString() : "";
            const char colour = line[static_cast<std::size_t>(c)];
            if (colour == '0') continue;
            if ((c < 9 && line[static_cast<std::size_t>(c) + 1] == colour) ||
                (r < 9 && above[static_cast<std::size_t>(c)] == colour)) {
                row = r;
                col = c;
                return true;
            }
        }
    return false;
}

void BM_ClassicPlayTapEvery2s(benchmark::State& state) {
    measure(state, openClassic, [](HeadlessGame& game, long frame) {
        if (frame % 120 != 0) return;
        const Json::Value board = game.runtime().dump(false)["board"];
        int row = 0, col = 0;
        eng::Vec2 centre;
        std::string problem;
        if (board.isObject() && findGroup(board["grid"], row, col) &&
            RunnerHooks::boardCellCentre(row, col, centre, problem))
            game.tap(centre);
    });
}

}  // namespace

BENCHMARK(BM_MenuWithAmbientAnimation)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(BM_StillClassicBoard)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(BM_ClassicPlayTapEvery2s)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(4.0);

BENCHMARK_MAIN();
