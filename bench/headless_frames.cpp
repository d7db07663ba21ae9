// How fast the windowless game runs frames: the scenario runner and the bots live on this.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/io/ScratchFolder.h"
#include "hosts/headless/HeadlessGame.h"

namespace {

HeadlessGame& bootedGame() {
    static HeadlessGame game;
    static bool booted = false;
    if (!booted) {
        static eng::ScratchFolder folder("gr-bench-frames");
        if (!folder.ok()) std::abort();
        HostConfig config;
        config.dataDir = folder.path();
        config.resourceDir = std::string(GR_BINARY_DIR) + "/resources";
        config.clockEpoch = 1798027200;
        game.boot(config, true);
        booted = true;
    }
    return game;
}

// The start-up scene with nothing happening: the floor under every scenario.
void BM_IdleFrame(benchmark::State& state) {
    HeadlessGame& game = bootedGame();
    for (auto _ : state) game.frame();
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IdleFrame);

}  // namespace

BENCHMARK_MAIN();
