// A page served from another origin may post uploads only when the operator named that
// origin: its pre-flight is answered, its POST is stored and carries the origin back.
#include "tests/collector/CollectorFixture.h"

namespace {

const char* const kPage = "http://localhost:8080";

// Builds the question a browser asks by itself before a cross-origin POST of JSON; the
// application/json type is what makes it ask about content-type.
std::string preflight(const std::string& origin) {
    return requestText("OPTIONS", "/collect/",
                       {"Origin: " + origin, "Access-Control-Request-Method: POST",
                        "Access-Control-Request-Headers: content-type"});
}

}  // namespace

class CorsTest : public CollectorFixture {
protected:
    // The same second serves as the record's start time and as the upload's post time.
    std::string launchBody(long long second) {
        Json::Value queues;
        queues["game_start"].append(launchRecord(second));
        return uploadBody(FakeInstallation(), second, queues);
    }
};

TEST_F(CorsTest, ListedOriginGetsItsPreflightAndItsUploadStored) {
    // The page's origin is the second of two, so a repeated option has to add to the list rather
    // than replace it or be ignored.
    ASSERT_TRUE(collector_.start(db_, {"--allow-origin", "http://other.test", "--allow-origin", kPage}));
    RawAnswer answer = roundTrip(collector_.port(), preflight(kPage));
    EXPECT_EQ(answer.status, 204);
    // The answer names the one origin that asked, not the whole list. Because it differs from
    // origin to origin, Vary has to tell caches to keep the answers apart.
    EXPECT_EQ(answer.header("access-control-allow-origin"), kPage);
    EXPECT_NE(answer.header("access-control-allow-methods").find("POST"), std::string::npos);
    EXPECT_EQ(answer.header("access-control-allow-headers"), "Content-Type");
    EXPECT_EQ(answer.header("vary"), "Origin");

    // A pre-flight alone is not enough: without the origin header on the POST's own answer, the
    // browser would keep the "0" from the page.
    answer = post(launchBody(1700000000), {"Origin: " + std::string(kPage), "Content-Type: application/json"});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "0");
    EXPECT_EQ(answer.header("access-control-allow-origin"), kPage);
    collector_.stop();
    EXPECT_EQ(count(CollectorProcess::query(db_), "game_start #"), 1);
}

TEST_F(CorsTest, UnlistedOriginsAreRefusedAndStoreNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string origin;
    };
    // The origin is matched as a whole string. The third case begins with all of kPage, so a
    // prefix comparison would let it in; "null" is the literal text a browser sends for a page
    // without a usable origin.
    const Case cases[] = {
        {"no origin listed at all", {}, kPage},
        {"another port of the same host", {"--allow-origin", kPage}, "http://localhost:8081"},
        {"a longer name that starts alike", {"--allow-origin", kPage}, "http://localhost:8080.evil.test"},
        {"a local file's page", {"--allow-origin", kPage}, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(collector_.start(db_, c.options));
        RawAnswer answer = roundTrip(collector_.port(), preflight(c.origin));
        EXPECT_EQ(answer.status, 403);
        EXPECT_EQ(answer.header("access-control-allow-origin"), "");
        answer = post(launchBody(1700000000), {"Origin: " + c.origin});
        EXPECT_EQ(answer.status, 403);
        EXPECT_EQ(answer.body, "1");
        EXPECT_EQ(answer.header("access-control-allow-origin"), "");
        EXPECT_TRUE(collector_.waitForLine("refused: origin " + c.origin + " is not allowed"));
        collector_.stop();
    }
    // All four runs wrote to the same database path, so a single upload let through by any case
    // would show here.
    EXPECT_EQ(CollectorProcess::query(db_), "");
}

TEST_F(CorsTest, TheGamesOwnClientSendsNoOriginAndNeedsNone) {
    ASSERT_TRUE(collector_.start(db_, {"--allow-origin", kPage}));
    // The list is not empty here, yet a request without an Origin header passes: only a named
    // origin is checked against it.
    RawAnswer answer = post(launchBody(1700000000));
    EXPECT_EQ(answer.body, "0");
    EXPECT_EQ(answer.header("access-control-allow-origin"), "");
}

TEST_F(CorsTest, AnyOriginOnlyWhenTheWildcardIsListed) {
    ASSERT_TRUE(collector_.start(db_, {"--allow-origin", "*"}));
    RawAnswer answer = roundTrip(collector_.port(), preflight("http://anything.test"));
    EXPECT_EQ(answer.status, 204);
    // Even under the wildcard the asking origin is echoed, not "*".
    EXPECT_EQ(answer.header("access-control-allow-origin"), "http://anything.test");
    EXPECT_EQ(post(launchBody(1700000000), {"Origin: http://anything.test"}).body, "0");
}
