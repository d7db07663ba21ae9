// SIGTERM drains: the collector stops taking connections, answers the uploads in flight (a
// committed upload always gets its "0", so the game forgets exactly what is stored), and
// exits 0 within its drain timeout even when an answer would take longer.
#include <csignal>
#include <future>

#include "tests/collector/CollectorFixture.h"

namespace {

std::string launchBody(const std::string& device, long long second) {
    Json::Value queues;
    queues["game_start"].append(launchRecord(second));
    return uploadBody(FakeInstallation{device}, second, queues);
}

}  // namespace

class DrainTest : public CollectorFixture {
protected:
    // Until the collector holds `n` connections of clients (besides the one asking).
    bool waitForConnections(int n) {
        const std::string name = "\ngumdroprush_collector_connections_open ";
        for (int i = 0; i < 3000; ++i) {
            const std::string metrics = roundTrip(collector_.adminPort(), requestText("GET", "/metrics")).body;
            const std::size_t at = metrics.find(name);
            if (at != std::string::npos && std::atoi(metrics.c_str() + at + name.size()) >= n + 1) return true;
            usleep(10000);
        }
        return false;
    }
};

TEST_F(DrainTest, UploadsInFlightAreAnsweredThenTheCollectorExits) {
    // Each answer comes a while after its commit, as on a slow line. The drain may take as
    // long as it needs here (a loaded machine under the sanitizers is slow to answer).
    ASSERT_TRUE(collector_.start(db_, {"--delay-ms", "800", "--drain-timeout-ms", "120000"}));
    const int port = collector_.port();
    std::vector<std::future<RawAnswer>> inFlight;
    for (int i = 0; i < 4; ++i) {
        inFlight.push_back(std::async(std::launch::async, [port, i] {
            const std::string body = launchBody("phone-" + std::to_string(i), 1790000000 + i);
            return roundTrip(port, requestText("POST", "/collect/", {}, body), 120.0);
        }));
    }
    // A client half-way through sending its request when the signal comes.
    const std::string late = requestText("POST", "/collect/", {}, launchBody("late", 1790000100));
    const int lateFd = connectLoopback(port);
    ASSERT_GE(lateFd, 0);
    ASSERT_TRUE(sendAll(lateFd, late.substr(0, late.size() / 2)));
    ASSERT_TRUE(waitForConnections(5)) << "the four uploads and the half-sent one";

    collector_.signal(SIGTERM);
    ASSERT_NE(lineWith({"draining on SIGTERM"}), "");
    // No new connection is taken once it drains (the listener closes soon after the line).
    int refusedFd = -1;
    for (int i = 0; i < 3000 && (refusedFd = connectLoopback(port)) >= 0; ++i) {
        close(refusedFd);
        usleep(10000);
    }
    EXPECT_LT(refusedFd, 0) << "still accepting";
    // The half-sent request is finished and answered too.
    ASSERT_TRUE(sendAll(lateFd, late.substr(late.size() / 2)));
    EXPECT_EQ(readAnswer(lateFd).body, "0");
    close(lateFd);
    for (auto& answer : inFlight) {
        const RawAnswer got = answer.get();
        EXPECT_EQ(got.body, "0");
        EXPECT_EQ(got.header("connection"), "close");
    }
    EXPECT_EQ(collector_.waitForExit(120.0), 0);
    EXPECT_EQ(count(CollectorProcess::query(db_), "game_start #"), 5);
}

TEST_F(DrainTest, ADrainEndsWithinItsTimeoutWhateverIsStillWaiting) {
    ASSERT_TRUE(collector_.start(db_, {"--delay-ms", "60000", "--drain-timeout-ms", "500"}));
    const int port = collector_.port();
    auto answer = std::async(std::launch::async, [port] {
        return roundTrip(port, requestText("POST", "/collect/", {}, launchBody("slow", 1790000000)), 30.0);
    });
    ASSERT_TRUE(waitForConnections(1));
    const auto signalled = std::chrono::steady_clock::now();
    collector_.signal(SIGTERM);
    EXPECT_EQ(collector_.waitForExit(40.0), 0);
    // Far sooner than the 60 s the answer would have waited.
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(40));
    EXPECT_NE(answer.get().body, "0") << "its answer never came; the game sends it again, and it is stored once";
    EXPECT_EQ(count(CollectorProcess::query(db_), "game_start #"), 1);
}
