// A transfer backend that is asynchronous by itself (the browser's fetch) runs without the
// client's worker: it is started on the main thread, finishes later, and the completion
// still comes through the main-thread queue, so the upload works as it does with a worker.
#include "tests/analytics/AnalyticsFixture.h"

namespace {

// Starts every transfer on the calling thread and finishes it only when the test says so.
class DeferredBackend : public eng::HttpBackend {
public:
    void perform(const eng::HttpRequest&, const eng::HttpOptions&, eng::HttpResponse&) override {
        performedOnWorker = true;
    }
    bool needsWorker() const override { return false; }
    void start(const eng::HttpRequest& request, const eng::HttpOptions&, eng::HttpResponse& response,
               std::function<void()> done) override {
        startThread = std::this_thread::get_id();
        bodies.push_back(request.body);
        pending.push_back({&response, std::move(done)});
    }
    void finish(long status, const std::string& body) {
        for (auto& [response, done] : pending) {
            response->responseCode = status;
            response->body = body;
            response->succeeded = status >= 200 && status < 300;
            done();
        }
        pending.clear();
    }

    std::thread::id startThread;
    bool performedOnWorker = false;
    std::vector<std::string> bodies;
    std::vector<std::pair<eng::HttpResponse*, std::function<void()>>> pending;
};

}  // namespace

class WorkerFreeHttp : public AnalyticsFixture {};

TEST_F(WorkerFreeHttp, UploadIsStartedOnTheMainThreadAndConfirmedThroughTheQueue) {
    auto owned = std::make_unique<DeferredBackend>();
    DeferredBackend* backend = owned.get();
    eng::HttpClient::instance().setBackend(std::move(owned));
    lmAnalysis::lmConfig(Settings::instance().analytics());
    lmAnalysis::sharedlmAnalysis()->setLmLogFlag(false);

    lmAnalysis::sharedlmAnalysis()->gameLanched();
    ASSERT_EQ(backend->bodies.size(), 1u) << "started at once, with no worker in between";
    EXPECT_EQ(backend->startThread, std::this_thread::get_id());
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 1);
    frame();
    EXPECT_FALSE(lmDataVector::sharedlmDataVector()->get_game_start().isNull()) << "no answer yet";

    backend->finish(200, "0");
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 1) << "the completion waits for the next frame";
    EXPECT_FALSE(lmDataVector::sharedlmDataVector()->get_game_start().isNull());
    frame();
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 0);
    EXPECT_TRUE(lmDataVector::sharedlmDataVector()->get_game_start().isNull()) << "confirmed: the queue is empty";
    EXPECT_FALSE(backend->performedOnWorker);
}
