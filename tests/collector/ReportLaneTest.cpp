// Reports are made on workers of their own, a bounded number at once: while reports wait on a
// slow database, uploads are answered as ever, and a report past the bound is turned away at
// once instead of queueing without end.
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "tests/collector/CollectorFixture.h"
#include "tools/collector/CollectorServer.h"

namespace {

// A SQLite store whose reads wait until the test lets them go, as on a database busy with a
// long query.
class SlowReadingStore : public RecordStore {
public:
    explicit SlowReadingStore(std::unique_ptr<RecordStore> inner) : inner_(std::move(inner)) {}

    bool store(const CheckedUpload& upload, int64_t receivedAt, StoreOutcome& outcome, std::string* error) override {
        return inner_->store(upload, receivedAt, outcome, error);
    }
    bool scan(const std::function<void(const StoredRow&)>& row, std::string* error) override {
        return inner_->scan(row, error);
    }
    bool select(const std::string& sql, const std::vector<int64_t>& parameters,
                const std::function<void(const SqlRow&)>& row, std::string* error) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++waiting_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
        }
        return inner_->select(sql, parameters, row, error);
    }
    bool addRefusals(const std::vector<RefusalCount>& counts, std::string* error) override {
        return inner_->addRefusals(counts, error);
    }
    bool ping(std::string* error) override { return inner_->ping(error); }
    const SchemaDialect& dialect() const override { return inner_->dialect(); }

    bool waitForReaders(int n) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return waiting_ >= n; });
    }
    void letGo() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::unique_ptr<RecordStore> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

}  // namespace

class ReportLaneTest : public CollectorFixture {};

TEST_F(ReportLaneTest, UploadsDoNotWaitForReportsAndReportsPastTheBoundAreTurnedAway) {
    std::string error;
    SlowReadingStore store(openSqliteStore(db_, &error));
    CollectorConfig config;
    ASSERT_TRUE(loadCollectorConfig("", config, &error)) << error;
    ServeOptions options;
    options.port = 0;
    options.adminPort = 0;
    options.workers = 2;
    options.reportWorkers = 1;
    RequestLog log(LogFormat::Text, [](const std::string&) {});
    CollectorServer server(config, store, options, log);
    ASSERT_TRUE(server.bind(&error)) << error;
    std::thread serving([&] { server.serve(); });
    const int admin = server.adminPort();

    // One report made (and held by the database), one waiting for it: the bound of two.
    auto first = std::async(std::launch::async, [admin] { return roundTrip(admin, requestText("GET", "/report"), 30); });
    ASSERT_TRUE(store.waitForReaders(1));
    // Two more: whichever comes second of them is past the bound and answered at once.
    std::future<RawAnswer> more[2];
    for (auto& f : more) f = std::async(std::launch::async, [admin] { return roundTrip(admin, requestText("GET", "/report"), 30); });
    int turnedAway = -1;
    for (int i = 0; i < 1000 && turnedAway < 0; ++i) {
        for (int k = 0; k < 2; ++k) {
            if (more[k].wait_for(std::chrono::milliseconds(5)) == std::future_status::ready) turnedAway = k;
        }
    }
    ASSERT_GE(turnedAway, 0) << "a report past the bound waited";
    const RawAnswer third = more[turnedAway].get();
    EXPECT_EQ(third.status, 503);
    EXPECT_EQ(third.header("retry-after"), "5");

    Json::Value queues;
    queues["game_start"].append(launchRecord(1790000000));
    const RawAnswer upload =
        roundTrip(server.port(), requestText("POST", "/collect/", {}, uploadBody(FakeInstallation(), 1790000001, queues)), 5);
    EXPECT_EQ(upload.body, "0") << "answered while the reports wait";
    EXPECT_EQ(roundTrip(server.port(), requestText("GET", "/ready"), 5).status, 200);

    store.letGo();
    EXPECT_EQ(first.get().status, 200);
    EXPECT_EQ(more[1 - turnedAway].get().status, 200);
    server.drain();
    serving.join();
}
