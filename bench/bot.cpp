// How fast the player bot plays: soaks are planned with this figure (frames of game per second
// of wall time; CI's short soak counts on about 10,000). Each iteration is one bot process
// playing three levels from a fixed seed, timed by the bot's own clock, which starts once the
// game has booted.
#include <benchmark/benchmark.h>
#include <json/json.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The summary line of one run; null when the bot did not end cleanly.
Json::Value runBot(const std::string& args) {
    const std::string command = std::string(GR_BINARY_DIR) + "/bin/gumdroprush-bot " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return Json::Value();
    std::string last, line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            if (line.size() > 1) last = line;
            line.clear();
        }
    }
    if (pclose(pipe) != 0) return Json::Value();
    Json::Value summary;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(last.data(), last.data() + last.size(), &summary, &errors)) return Json::Value();
    return summary;
}

void BM_BotThreeLevels(benchmark::State& state) {
    double frames = 0, wall = 0;
    for (auto _ : state) {
        const Json::Value summary = runBot("--levels 3 --seed 5 --policy random --solver-nodes 0");
        if (!summary.isObject()) {
            state.SkipWithError("the bot did not finish its run");
            return;
        }
        frames += summary["frames"].asDouble();
        wall += summary["wall_seconds"].asDouble();
        state.SetIterationTime(summary["wall_seconds"].asDouble());
    }
    state.counters["frames_per_second"] = wall > 0 ? frames / wall : 0;
}
BENCHMARK(BM_BotThreeLevels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
