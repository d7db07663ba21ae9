// What a load balancer and a service manager ask: /health says the process serves, /ready
// that its database answers; both as HEAD too. With PostgreSQL stopped, readiness and uploads
// fail; once it is back, every use of the database works again without a restart of ours.
#include "tests/collector/CollectorFixture.h"
#include "tests/support/PostgresServer.h"

namespace {

std::string launchBody(const std::string& device, long long second) {
    Json::Value queues;
    queues["game_start"].append(launchRecord(second));
    return uploadBody(FakeInstallation{device}, second, queues);
}

}  // namespace

class ProbesTest : public CollectorFixture {};

TEST_F(ProbesTest, HealthAndReadinessAnswerGetAndHead) {
    ASSERT_TRUE(collector_.start(db_));
    struct Case {
        const char* method;
        const char* path;
        std::string body;
    };
    const Case cases[] = {
        {"GET", "/health", "ok"}, {"HEAD", "/health", ""}, {"GET", "/ready", "ready"}, {"HEAD", "/ready", ""},
    };
    for (int port : {collector_.port(), collector_.adminPort()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.method) + " " + c.path);
            // A HEAD answer says how long the body would be and sends none.
            const RawAnswer answer = roundTrip(port, requestText(c.method, c.path, {"Connection: close"}));
            EXPECT_EQ(answer.status, 200);
            EXPECT_EQ(answer.body, c.body);
            EXPECT_EQ(answer.header("content-length"), std::string(c.path) == "/health" ? "2" : "5");
        }
    }
}

TEST_F(ProbesTest, ADatabaseStoppedAndBackIsUsedAgainWithoutARestart) {
    PostgresServer postgres;
    ASSERT_TRUE(postgres.start()) << postgres.error();
    ASSERT_TRUE(collector_.startWith({"--postgres", postgres.url("probes"), "--workers", "2"}));
    const int admin = collector_.adminPort();
    EXPECT_EQ(roundTrip(collector_.port(), requestText("GET", "/ready")).status, 200);
    EXPECT_EQ(post(launchBody("before", 1790000000)).body, "0");

    postgres.halt();
    EXPECT_EQ(roundTrip(collector_.port(), requestText("GET", "/health")).body, "ok") << "the process still serves";
    const RawAnswer notReady = roundTrip(collector_.port(), requestText("GET", "/ready"));
    EXPECT_EQ(notReady.status, 503);
    EXPECT_EQ(notReady.body, "not ready");
    const RawAnswer failed = post(launchBody("while-down", 1790000100));
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body, "1") << "the game keeps its records for later";
    EXPECT_EQ(roundTrip(admin, requestText("GET", "/report")).status, 500);

    ASSERT_TRUE(postgres.resume());
    // Every kind of use, each at least as often as there are connections that broke.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(roundTrip(collector_.port(), requestText("GET", "/ready")).status, 200);
        EXPECT_EQ(post(launchBody("after-" + std::to_string(i), 1790000200 + i)).body, "0");
        EXPECT_EQ(roundTrip(admin, requestText("GET", "/report")).status, 200);
    }
    const std::string metrics = roundTrip(admin, requestText("GET", "/metrics")).body;
    EXPECT_EQ(metrics.find("gumdroprush_collector_database_retries_total 0\n"), std::string::npos) << metrics;
    collector_.stop();
    const std::string rows = CollectorProcess::queryWith({"--postgres", postgres.url("probes")});
    EXPECT_EQ(count(rows, "game_start #"), 5) << rows;
}
