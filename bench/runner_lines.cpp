// How fast the scenario runner takes one long reply line (a dump of a big state) from its
// game process: the time per byte must not grow with the length of the line.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "hosts/headless/LineReader.h"

namespace {

void BM_ReadOneLongLine(benchmark::State& state) {
    const std::string line(static_cast<std::size_t>(state.range(0)), 'd');
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) std::abort();
        std::thread writer([&] {
            const std::string all = line + "\n";
            // A pipe takes at most 64 KiB at a time, as from the game process.
            for (std::size_t at = 0; at < all.size();) {
                const ssize_t n = write(fds[1], all.data() + at, all.size() - at);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            close(fds[1]);
        });
        LineReader reader(fds[0]);
        std::string read;
        benchmark::DoNotOptimize(reader.next(read));
        writer.join();
        close(fds[0]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReadOneLongLine)->Arg(1 << 20)->Arg(8 << 20)->Arg(75 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
