// Who may read the report and the metrics: the admin listener serves them to a request whose
// Host names this machine; the public one only with the admin token, which is a secret the
// log never shows; a page that re-pointed its own name at the machine is refused.
#include <fstream>

#include "tests/collector/CollectorFixture.h"

namespace {

std::string get(const std::string& path, const std::vector<std::string>& headers = {}) {
    return requestText("GET", path, headers);
}

const char* const kToken = "s3cret-Admin-Token-4f1a";

}  // namespace

class AdminRoutesTest : public CollectorFixture {
protected:
    std::string writeToken() {
        const std::string path = folder_ + "/admin-token";
        std::ofstream(path) << kToken << "\n";
        return path;
    }
};

TEST_F(AdminRoutesTest, TheAdminListenerServesOperatorsAndThePublicOneDoesNot) {
    ASSERT_TRUE(collector_.start(db_));
    ASSERT_GT(collector_.adminPort(), 0);
    for (const char* path : {"/report", "/metrics"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(roundTrip(collector_.port(), get(path)).status, 404) << "not on the public port";
        const RawAnswer answer = roundTrip(collector_.adminPort(), get(path));
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.header("x-content-type-options"), "nosniff");
    }
    const RawAnswer report = roundTrip(collector_.adminPort(), get("/report"));
    EXPECT_EQ(report.header("content-security-policy"), "default-src 'none'; style-src 'unsafe-inline'");
    EXPECT_NE(report.body.find("<meta http-equiv=\"Content-Security-Policy\""), std::string::npos);
    // Uploads are for the public port.
    EXPECT_EQ(roundTrip(collector_.adminPort(), requestText("POST", "/report", {}, "x")).status, 404);
}

TEST_F(AdminRoutesTest, AHostThatIsNotThisMachineIsRefused) {
    ASSERT_TRUE(collector_.start(db_, {"--admin-host", "collector.internal"}));
    struct Case {
        std::string host;
        int status;
    };
    const Case cases[] = {
        {"127.0.0.1:" + std::to_string(collector_.adminPort()), 200},
        {"localhost", 200},
        {"LOCALHOST:80", 200},
        {"[::1]:8766", 200},
        {"collector.internal", 200},
        {"rebound.example", 421},
        {"127.0.0.1.rebound.example", 421},
        {"localhost.rebound.example", 421},
        {"", 421},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        // requestText sends "Host: 127.0.0.1"; a second Host header would be ignored, so the
        // request is written out here.
        const std::string request = "GET /metrics HTTP/1.1\r\n" + (c.host.empty() ? "" : "Host: " + c.host + "\r\n") +
                                    "Connection: close\r\n\r\n";
        EXPECT_EQ(roundTrip(collector_.adminPort(), request).status, c.status);
    }
}

TEST_F(AdminRoutesTest, WithATokenBothListenersAskForItAndTheLogNeverShowsIt) {
    ASSERT_TRUE(collector_.start(db_, {"--admin-token-file", writeToken()}));
    const std::string bearer = std::string("Authorization: Bearer ") + kToken;
    struct Case {
        const char* name;
        bool admin;
        std::vector<std::string> headers;
        int status;
    };
    const Case cases[] = {
        {"public, the token", false, {bearer}, 200},
        {"admin, the token", true, {bearer}, 200},
        {"public, none", false, {}, 401},
        {"admin, none", true, {}, 401},
        {"a token one letter off", false, {"Authorization: Bearer s3cret-Admin-Token-4f1b"}, 401},
        {"the token's start", false, {"Authorization: Bearer s3cret"}, 401},
        {"the token as a password", false, {"Authorization: Basic czNjcmV0"}, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int port = c.admin ? collector_.adminPort() : collector_.port();
        const RawAnswer answer = roundTrip(port, get("/metrics", c.headers));
        EXPECT_EQ(answer.status, c.status);
        if (c.status == 401) {
            EXPECT_EQ(answer.header("www-authenticate"), "Bearer");
        }
    }
    collector_.stop();
    for (const std::string& line : collector_.lines()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(AdminRoutesTest, AReportRangeIsChosenOnTheAddressAndABadOneIsRefused) {
    ASSERT_TRUE(collector_.start(db_));
    Json::Value queues;
    queues["game_start"].append(launchRecord(1790000000));
    ASSERT_EQ(post(uploadBody(FakeInstallation(), 1790000001, queues)).body, "0");
    const int admin = collector_.adminPort();
    const RawAnswer chosen = roundTrip(admin, get("/report?from=2026-09-01&to=2026-09-30"));
    EXPECT_EQ(chosen.status, 200);
    EXPECT_NE(chosen.body.find("<span id=\"range\">2026-09-01 to 2026-09-30</span>"), std::string::npos);
    const RawAnswer backwards = roundTrip(admin, get("/report?from=2026-09-30&to=2026-09-01"));
    EXPECT_EQ(backwards.status, 400);
    EXPECT_EQ(backwards.body, "the range ends before it begins\n");
    EXPECT_EQ(roundTrip(admin, get("/report?from=<script>")).status, 400);
}
