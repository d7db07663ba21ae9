// Uploads sent more than once over the wire: by one game to one collector, and by many games
// to two collector processes that share one PostgreSQL server. Each answer is "0" and each
// record is stored once.
#include <atomic>
#include <thread>

#include "tests/collector/CollectorFixture.h"
#include "tests/support/PostgresServer.h"

namespace {

// The level starts 10 seconds after the launch and ends at 70, and the upload follows at 71, so
// the times are in a possible order. The same phone and second give the same two records again.
std::string launchAndLevelBody(const FakeInstallation& phone, long long second) {
    Json::Value queues;
    queues["game_start"].append(launchRecord(second));
    queues["levels_info"].append(levelRecord(1, false, second + 10, second + 70, second));
    return uploadBody(phone, second + 71, queues);
}

}  // namespace

class RepeatedUploadTest : public CollectorFixture {};

TEST_F(RepeatedUploadTest, TheSameBodyThreeTimesIsOneUploadAndEveryAnswerIsZero) {
    ASSERT_TRUE(collector_.start(db_));
    const std::string body = launchAndLevelBody(FakeInstallation(), 1700000000);
    for (int n = 0; n < 3; ++n) {
        RawAnswer answer = post(body);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, "0");
    }
    // The space after the 1 keeps this from matching upload 10 or later. Both lines are awaited
    // before the stop so that they are among those read below.
    EXPECT_TRUE(collector_.waitForLine("stored upload 1 "));
    EXPECT_TRUE(collector_.waitForLine("records=2 game_start=1 levels_info=1, nothing new"));
    collector_.stop();
    int already = 0;
    // Each matching line adds 1, so three sends give 2: the first stores and the other two find
    // everything there.
    for (const std::string& line : collector_.lines()) already += line.find(": already stored:") != std::string::npos;
    EXPECT_EQ(already, 2);
    const std::string rows = CollectorProcess::query(db_);
    EXPECT_EQ(count(rows, "upload "), 1) << rows;
    EXPECT_EQ(count(rows, "game_start #"), 1) << rows;
    EXPECT_EQ(count(rows, "levels_info #"), 1) << rows;
}

TEST_F(RepeatedUploadTest, TwoCollectorsOnOnePostgresServerStoreConcurrentDuplicatesOnce) {
    PostgresServer postgres;
    ASSERT_TRUE(postgres.start()) << postgres.error();
    const std::string url = postgres.url("collection");
    CollectorProcess other;
    // Four workers each, so that a collector can serve its two senders at the same time.
    ASSERT_TRUE(collector_.startWith({"--postgres", url, "--workers", "4"}));
    ASSERT_TRUE(other.startWith({"--postgres", url, "--workers", "4"}));
    for (int port : {collector_.port(), other.port()}) {
        EXPECT_EQ(roundTrip(port, requestText("GET", "/health")).body, "ok") << "what a load balancer asks";
    }

    constexpr int kGames = 24;
    std::vector<std::string> bodies;
    for (int i = 0; i < kGames; ++i) {
        // Each game has its own device name and second, so the 24 bodies share no record and a
        // total above 24 can only come from a repeat stored twice.
        bodies.push_back(launchAndLevelBody(FakeInstallation{"install-" + std::to_string(i)}, 1700000000 + i));
    }
    // Every body goes to both collectors at the same moment, from two threads each.
    std::atomic<int> zeros{0}, others{0};
    std::vector<std::thread> senders;
    for (int port : {collector_.port(), other.port(), collector_.port(), other.port()}) {
        // port is copied because the loop variable is gone before the thread ends. The rest is
        // used by reference and outlives the threads, which are joined below.
        senders.emplace_back([&, port] {
            for (const std::string& body : bodies) {
                RawAnswer answer = roundTrip(port, requestText("POST", "/collect/", {}, body));
                (answer.body == "0" ? zeros : others)++;
            }
        });
    }
    for (std::thread& t : senders) t.join();
    // Four threads send 24 bodies each, so 96 answers have to be "0", whichever collector stored
    // the record first.
    EXPECT_EQ(zeros.load(), 4 * kGames);
    EXPECT_EQ(others.load(), 0);

    const std::string rows = CollectorProcess::queryWith({"--postgres", url});
    EXPECT_EQ(count(rows, "upload "), kGames) << rows;
    EXPECT_EQ(count(rows, "game_start #"), kGames) << rows;
    EXPECT_EQ(count(rows, "levels_info #"), kGames) << rows;
    other.stop();
    // collector_ belongs to the fixture and outlives the local postgres, so it is stopped here
    // while the server object still exists.
    collector_.stop();
}
