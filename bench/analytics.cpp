// Main-thread cost of analytics (CPU time of the main thread; the writer's disk work is not in
// it). A push and the end-of-frame hand-over must stay well under a frame at any queue length:
//
//   BuildAndSendThousandRecords   the launch upload with a full queue: the document from 1,000
//                                 queued records, handed to the HTTP client (which answers at
//                                 once with a server error, so every iteration sends the same)
//   PushOntoQueueOf/N             one item use onto a queue of N records, the six other queues
//                                 full and the progress store's keys beside them
//   LevelPushOntoFullQueue        one level end onto a full queue (it also logs the queue)
//   FrameHandOverSevenFullQueues  the end-of-frame hand-over of the preference file to its
//                                 writer with the seven queues full
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/app/MainThreadQueue.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "engine/io/ScratchFolder.h"
#include "engine/net/HttpClient.h"
#include "game/analytics/AnalyticsCodec.h"
#include "game/analytics/lmAnalysis.h"
#include "game/analytics/lmDataVector.h"
#include "game/progress/Md5.h"
#include "game/shell/Settings.h"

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
        eng::setLogToStderr(false);
        eng::FileUtils::instance().setWritablePath(folder_.path());
        eng::PreferenceFile::purge();
        eng::Clock::instance().useVirtual(1700000000.0);
    }
    ~BenchFolder() {
        lmAnalysis::purgeSharedlmAnalysis();
        lmDataVector::purgeSharedlmDataVector();
        eng::AutoreleasePool::instance().drain();
        eng::PreferenceFile::instance().waitForWriter();
        eng::PreferenceFile::purge();
    }
    bool ok() const { return folder_.ok(); }

private:
    eng::ScratchFolder folder_{"gr-bench-analytics"};
};

// `records` records in every queue but `except` (through the pushes themselves), and as many
// keys beside them as the progress store keeps: the preference file of a player whose uploads
// have not got through for a long time.
void fillQueues(int records, int exceptQueue = -1) {
    auto& file = eng::PreferenceFile::instance();
    for (int i = 0; i < 104; ++i) file.setString(md5Hex("store key " + std::to_string(i)), "MTIzNDU2Nzg5MA==");
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    for (int i = 0; i < records; ++i) {
        const unsigned long t = 1699990000ul + static_cast<unsigned long>(i);
        if (exceptQueue != 0) a->game_start_push(t);
        if (exceptQueue != 1) a->levels_info_push(t, t + 60, i % 3 ? 1 : -1, i % 50 + 1, 55);
        if (exceptQueue != 2) a->items_info_push(1 + i % 4, 1, -1, i % 50, "GameScene", t);
        if (exceptQueue != 3) coins_info_push(1, 5, static_cast<float>(t));
        if (exceptQueue != 4) a->hero_info_push(2, i % 50, 1, t);
        // The share and purchase pushes ask for an upload each; their queues are filled as stored text.
    }
    for (const char* key : {"share_info", "iap_info"}) {
        Json::Value queue(Json::arrayValue);
        for (int i = 0; i < records; ++i) {
            Json::Value r;
            r["id"] = "1";
            r["level"] = std::to_string(i % 50);
            r["scene"] = "GameScene";
            r["time"] = std::to_string(1699990000 + i);
            queue.append(r);
        }
        file.setString(key, writeCompactJson(queue));
    }
    lmDataVector::purgeSharedlmDataVector();  // the next use loads what is stored, as a launch does
    file.waitForWriter();
}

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
    lmAnalysis::lmConfig(Settings::instance().analytics());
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

void BM_PushOntoQueueOf(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const int length = static_cast<int>(state.range(0));
    fillQueues(1000, 2);
    lmAnalysis* analysis = lmAnalysis::sharedlmAnalysis();
    for (int i = 0; i < length; ++i) analysis->items_info_push(1 + i % 4, 1, -1, i % 50, "GameScene", 1699990000 + i);
    // Below a full queue every push lengthens it: the queue is cut back to its length, untimed.
    // The writer takes the file as fast as the disk lets it; a snapshot it has not reached yet
    // is replaced by the next.
    for (auto _ : state) {
        analysis->items_info_push(2, 1, -1, 7, "GameScene", 1700000000);
        if (length < 1000) {
            state.PauseTiming();
            lmDataVector* queues = lmDataVector::sharedlmDataVector();
            queues->keepNewestInMemory(lmDataVector::Queue::ItemsInfo, static_cast<Json::ArrayIndex>(length));
            queues->storeQueue(lmDataVector::Queue::ItemsInfo);
            state.ResumeTiming();
        }
    }
    state.counters["records"] = static_cast<double>(lmDataVector::sharedlmDataVector()->get_items_info().size());
}
BENCHMARK(BM_PushOntoQueueOf)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_LevelPushOntoFullQueue(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    fillQueues(1000);
    lmAnalysis* analysis = lmAnalysis::sharedlmAnalysis();
    for (auto _ : state) analysis->levels_info_push(1700000000, 1700000060, 1, 12, 55);
}
BENCHMARK(BM_LevelPushOntoFullQueue)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_FrameHandOverSevenFullQueues(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    fillQueues(1000);
    lmDataVector::sharedlmDataVector();
    auto& file = eng::PreferenceFile::instance();
    int frame = 0;
    for (auto _ : state) {
        // What a frame typically changes: one small value.
        file.setString("curScore", std::to_string(++frame));
        file.commitFrame();
    }
    file.waitForWriter();
    state.counters["file_bytes"] = static_cast<double>(eng::FileUtils::readFile(file.path()).value_or("").size());
}
BENCHMARK(BM_FrameHandOverSevenFullQueues)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
