// Load on the collection server: N simulated games at once, each sending its launches'
// uploads (1 to 1,000 records, most of them small, one in ten sent twice as after a lost
// answer), each upload on a new loopback connection as the game does. One collector on
// SQLite, and two collectors on one PostgreSQL server with the games split between them as
// a load balancer would. Reported: uploads and records stored per second, and the median and
// 99th-percentile time from connecting to the answer. Every run is bounded in count and time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "game/shell/Settings.h"
#include "tests/support/CollectorProcess.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/RawHttp.h"
#include "tests/support/UploadBodies.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUploadsPerGame = 12;
constexpr auto kTimeLimit = std::chrono::seconds(60);

struct Upload {
    std::string request;
    std::size_t records;
};

// One game's launches: launch k carries 1..1,000 records (log-uniform: mostly a handful).
std::vector<Upload> gameUploads(int game, std::mt19937& random) {
    std::vector<Upload> out;
    const FakeInstallation phone{"load-" + std::to_string(game), game % 2 ? "zh" : "en", "720x1280"};
    std::uniform_real_distribution<double> exponent(0.0, 3.0);
    long long second = 1700000000 + game * 10000;
    for (int k = 0; k < kUploadsPerGame; ++k) {
        const std::size_t records = std::min<std::size_t>(1000, static_cast<std::size_t>(std::pow(10.0, exponent(random))));
        Json::Value queues;
        queues["game_start"].append(launchRecord(second));
        for (std::size_t r = 1; r < records; ++r) {
            ++second;
            if (r % 3 == 0) {
                queues["items_info"].append(itemRecord(1 + static_cast<int>(r % 4), 1 + static_cast<int>(r % 30), second));
            } else {
                queues["levels_info"].append(levelRecord(1 + static_cast<int>(r % 30), r % 5 != 0, second - 60, second,
                                                         second - 3600));
            }
        }
        second += 3600;
        out.push_back({requestText("POST", "/collect/", {"Content-Type: application/json; charset=utf-8"},
                                   uploadBody(phone, second, queues)),
                       records});
        // One in ten is sent again, as by a game that never read the answer.
        if (k % 10 == 3) out.push_back(out.back());
    }
    return out;
}

struct Collectors {
    PostgresServer postgres;
    std::vector<std::unique_ptr<CollectorProcess>> processes;
    std::string folder;
    std::string error;

    bool start(bool onPostgres, int run) {
        char pattern[] = "/tmp/gr-bench-collector-XXXXXX";
        if (!mkdtemp(pattern)) return false;
        folder = pattern;
        std::vector<std::vector<std::string>> args;
        if (onPostgres) {
            if (!postgres.start(true)) {
                error = postgres.error();
                return false;
            }
            const std::string url = postgres.url("load" + std::to_string(run));
            args = {{"--postgres", url}, {"--postgres", url}};
        } else {
            args = {{"--db", folder + "/collector.db"}};
        }
        for (auto& a : args) {
            // One line an upload, not one a record: a thousand lines an upload would measure
            // the pipe.
            a.push_back("--quiet");
            processes.push_back(std::make_unique<CollectorProcess>());
            if (!processes.back()->startWith(a)) {
                error = "collector did not start";
                return false;
            }
        }
        return true;
    }

    ~Collectors() {
        processes.clear();
        postgres.stop();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

void collectorLoad(benchmark::State& state) {
    const int games = static_cast<int>(state.range(0));
    const bool onPostgres = state.range(1) != 0;
    static int runs = 0;
    Settings::instance().resetToDefaults();
    std::mt19937 random(1234);
    std::vector<std::vector<Upload>> plans;
    std::size_t totalRecords = 0;
    for (int g = 0; g < games; ++g) {
        plans.push_back(gameUploads(g, random));
        for (const Upload& u : plans.back()) totalRecords += u.records;
    }

    for (auto _ : state) {
        Collectors collectors;
        if (!collectors.start(onPostgres, ++runs)) {
            state.SkipWithError(collectors.error.c_str());
            return;
        }
        std::vector<int> ports;
        for (auto& p : collectors.processes) ports.push_back(p->port());
        std::vector<std::vector<double>> latencies(static_cast<std::size_t>(games));
        std::atomic<int> failures{0};
        const auto deadline = Clock::now() + kTimeLimit;
        const auto t0 = Clock::now();
        std::vector<std::thread> threads;
        for (int g = 0; g < games; ++g) {
            threads.emplace_back([&, g] {
                for (std::size_t k = 0; k < plans[static_cast<std::size_t>(g)].size() && Clock::now() < deadline; ++k) {
                    // The balancer's choice: round robin over the collectors.
                    const int port = ports[(static_cast<std::size_t>(g) + k) % ports.size()];
                    const auto start = Clock::now();
                    RawAnswer answer = roundTrip(port, plans[static_cast<std::size_t>(g)][k].request, 30.0);
                    latencies[static_cast<std::size_t>(g)].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    if (answer.body != "0") ++failures;
                }
            });
        }
        for (std::thread& t : threads) t.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);

        std::vector<double> all;
        for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
        std::sort(all.begin(), all.end());
        auto percentile = [&](double p) {
            return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<std::size_t>(p * static_cast<double>(all.size())))];
        };
        state.counters["uploads/s"] = static_cast<double>(all.size()) / seconds;
        state.counters["records/s"] = static_cast<double>(totalRecords) / seconds;
        state.counters["p50_ms"] = percentile(0.50);
        state.counters["p99_ms"] = percentile(0.99);
        state.counters["failed"] = failures.load();
        state.counters["collectors"] = static_cast<double>(ports.size());
    }
}

}  // namespace

// Games at once, and the store (0: SQLite, one collector; 1: PostgreSQL, two collectors).
BENCHMARK(collectorLoad)
    ->ArgNames({"games", "postgres"})
    ->ArgsProduct({{1, 4, 16, 64}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
