// Main-thread cost of the launch upload with a full queue: building the document from 1,000
// queued records, writing it, and handing it to the HTTP client. The transport answers at
// at once with a server error, so every iteration sends the same 1,000 records.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/app/MainThreadQueue.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "engine/net/HttpClient.h"
#include "game/analytics/AnalyticsCodec.h"
#include "game/analytics/lmAnalysis.h"
#include "game/analytics/lmDataVector.h"

namespace {

class RefusingBackend : public eng::HttpBackend {
public:
    void perform(const eng::HttpRequest&, const eng::HttpOptions&, eng::HttpResponse& response) override {
        response.responseCode = 503;
        response.succeeded = false;
    }
};

void waitForCompletions() {
    while (eng::HttpClient::instance().inFlight() > 0) {
        eng::MainThreadQueue::instance().runPending();
    }
    eng::AutoreleasePool::instance().drain();
}

// A private data folder with a fresh store and a fixed clock for one benchmark; dropping it
// forgets the analytics singletons and the folder.
class BenchFolder {
public:
    BenchFolder() {
        char pattern[] = "/tmp/gr-bench-analytics-XXXXXX";
        if (mkdtemp(pattern)) folder_ = pattern;
        eng::setLogToStderr(false);
        eng::FileUtils::instance().setWritablePath(folder_);
        eng::PreferenceFile::purge();
        eng::Clock::instance().useVirtual(1700000000.0);
    }
    ~BenchFolder() {
        lmAnalysis::purgeSharedlmAnalysis();
        lmDataVector::purgeSharedlmDataVector();
        eng::AutoreleasePool::instance().drain();
        eng::PreferenceFile::purge();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    bool ok() const { return !folder_.empty(); }

private:
    std::string folder_;
};

void BM_BuildAndSendThousandRecords(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    eng::HttpClient::instance().setBackend(std::make_unique<RefusingBackend>());

    // 1,000 level records, as many as a queue keeps.
    Json::Value levels(Json::arrayValue);
    for (int i = 0; i < 1000; ++i) {
        Json::Value r;
        r["level"] = std::to_string(i % 50 + 1);
        r["start"] = std::to_string(1699990000 + i * 60);
        r["end"] = std::to_string(1699990050 + i * 60);
        r["flag"] = i % 3 ? "1" : "-1";
        r["runtime"] = std::to_string(50 + i % 40);
        r["stp"] = "1699990000";
        levels.append(r);
    }
    eng::PreferenceFile::instance().setString("levels_info", writeCompactJson(levels));
    lmAnalysis* analysis = lmAnalysis::sharedlmAnalysis();
    lmAnalysis::lmConfig();
    analysis->game_start_push(1700000000);  // loads the queues, as the launch does

    size_t bytes = 0;
    for (auto _ : state) {
        analysis->uploadRequest();
        state.PauseTiming();
        waitForCompletions();
        state.ResumeTiming();
    }
    bytes = writeCompactJson(analysis->get_post_data()).size();
    state.counters["document_bytes"] = static_cast<double>(bytes);
    state.counters["records"] = static_cast<double>(lmDataVector::sharedlmDataVector()->get_levels_info().size());
    eng::HttpClient::instance().setBackend(nullptr);
}
BENCHMARK(BM_BuildAndSendThousandRecords)->Unit(benchmark::kMicrosecond);

// For comparison: one item use onto a full queue (append, rewrite and store the queue, and
// write the preference file at once, as every push does).
void BM_PushOntoFullQueue(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    lmAnalysis* analysis = lmAnalysis::sharedlmAnalysis();
    for (int i = 0; i < 1000; ++i) analysis->items_info_push(1 + i % 4, 1, -1, i % 50, "GameScene", 1699990000 + i);
    for (auto _ : state) analysis->items_info_push(2, 1, -1, 7, "GameScene", 1700000000);
}
BENCHMARK(BM_PushOntoFullQueue)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
