// What an operator reads of a running collector: one log line per request (time, level, id,
// status, device, installation, records new/duplicate/refused), as JSON for a log shipper;
// /metrics in the Prometheus text format after real uploads; and the settings it was given
// by file, environment and flags, in that order of precedence.
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "game/progress/JsonText.h"
#include "tests/collector/CollectorFixture.h"

namespace {

// Builds an upload body of count launches, one second apart, and passes the second after the last
// one as the upload's time. launches("phone-1", 2, 1790000000) holds the launches 1790000000 and
// 1790000001 and passes 1790000002. Equal arguments give equal records, which is how a test gets
// duplicates; a later second gives new ones.
std::string launches(const std::string& device, int count, long long second) {
    Json::Value queues;
    for (int i = 0; i < count; ++i) queues["game_start"].append(launchRecord(second + i));
    return uploadBody(FakeInstallation{device}, second + count, queues);
}

// "name{labels} value" -> value, for every sample line.
std::map<std::string, double> samples(const std::string& text) {
    // Keyed by the whole name with its labels, so a lookup must spell the labels in the order the
    // collector writes them. If a name came twice, the later value would win.
    std::map<std::string, double> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The value is what follows the last space, since a label's value may hold spaces of its
        // own. This relies on lines without the optional timestamp, which would be read as the
        // value.
        const std::size_t space = line.rfind(' ');
        out[line.substr(0, space)] = std::atof(line.c_str() + space + 1);
    }
    return out;
}

}  // namespace

class OperatorsViewTest : public CollectorFixture {};

TEST_F(OperatorsViewTest, EveryRequestIsOneJsonLineWithWhatAnOperatorAsks) {
    ASSERT_TRUE(collector_.start(db_, {"--log-format", "json", "--quiet"}));
    // The requests go one after another, each waiting for its answer, because the checks below
    // find them by position: stored, duplicate, unsigned, health.
    ASSERT_EQ(post(launches("phone-1", 2, 1790000000)).body, "0");
    ASSERT_EQ(post(launches("phone-1", 2, 1790000000)).body, "0");  // again: duplicates
    ASSERT_EQ(post("{\"not\":\"signed\"}").status, 400);
    EXPECT_EQ(roundTrip(collector_.port(), requestText("GET", "/health", {"X-Request-Id: proxy-7f3a"})).status, 200);
    // The last request's line must have been seen before the collector stops, or the count of four
    // below could miss it.
    ASSERT_TRUE(collector_.waitForLine("proxy-7f3a"));
    collector_.stop();

    std::vector<Json::Value> lines;
    // Whatever the process printed has to parse, not just the request lines, since one plain text
    // line would break a log shipper's input.
    for (const std::string& text : collector_.lines()) {
        const ParsedJson parsed = parseJson(text, JsonSyntax::Strict);
        ASSERT_TRUE(parsed && parsed.value.isObject()) << "not a JSON line: " << text;
        lines.push_back(parsed.value);
    }
    // Matches a time such as 2026-01-02T03:04:05.678Z. As regex_match needs the whole string to
    // fit, a missing millisecond part or an offset in place of Z fails.
    const std::regex utc("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z");
    std::vector<Json::Value> requests;
    for (const Json::Value& line : lines) {
        EXPECT_TRUE(std::regex_match(line["time"].asString(), utc)) << line;
        EXPECT_TRUE(line["level"].isString()) << line;
        // Lines that belong to no request still need a time and a level, but are left out of the
        // count.
        if (line.isMember("request")) requests.push_back(line);
    }
    // An ASSERT, because the indexes 0 to 3 below would run past the end of a shorter vector.
    ASSERT_EQ(requests.size(), 4u);
    const Json::Value& first = requests[0];
    EXPECT_EQ(first["status"].asInt(), 200);
    EXPECT_EQ(first["method"].asString(), "POST");
    EXPECT_EQ(first["device_id"].asString(), "phone-1");
    EXPECT_EQ(first["installation"].asString().size(), 32u);
    EXPECT_EQ(first["records_new"].asInt(), 2);
    EXPECT_EQ(first["records_duplicate"].asInt(), 0);
    EXPECT_GE(first["ms"].asDouble(), 0.0);
    // The repeated upload was answered "0" like the first, so the log is where the two differ: 0
    // new and 2 duplicate against 2 new and 0 duplicate.
    EXPECT_EQ(requests[1]["records_new"].asInt(), 0);
    EXPECT_EQ(requests[1]["records_duplicate"].asInt(), 2);
    EXPECT_EQ(requests[2]["status"].asInt(), 400);
    EXPECT_EQ(requests[2]["level"].asString(), "warn");
    EXPECT_EQ(requests[3]["request"].asString(), "proxy-7f3a") << "the proxy's id, to follow one request through";
    EXPECT_NE(first["request"].asString(), requests[1]["request"].asString());
}

TEST_F(OperatorsViewTest, MetricsCountWhatRealUploadsDid) {
    // Two uploads an hour are allowed, so the third post gets 429. The second one uses up the
    // allowance although it brings nothing new.
    ASSERT_TRUE(collector_.start(db_, {"--max-uploads-per-hour", "2"}));
    Json::Value queues;
    queues["game_start"].append(launchRecord(1790000000));
    queues["levels_info"].append(levelRecord(1, true, 1790000010, 1790000070, 1790000000));
    // The extra score member gets this record set aside, while the upload that carries it is still
    // answered "0".
    Json::Value scored = levelRecord(2, true, 1790000080, 1790000090, 1790000000);
    scored["score"] = "1";
    queues["levels_info"].append(scored);
    // One body sent three times gives the counts below. The first send stores one launch and one
    // level and sets one level aside, the second finds one launch and two levels already there,
    // and the third has its two levels refused.
    const std::string body = uploadBody(FakeInstallation{"metered"}, 1790000100, queues);
    ASSERT_EQ(post(body).body, "0");
    ASSERT_EQ(post(body).body, "0");
    ASSERT_EQ(post(body).status, 429);
    ASSERT_EQ(roundTrip(collector_.adminPort(), requestText("GET", "/report")).status, 200);

    const RawAnswer answer = roundTrip(collector_.adminPort(), requestText("GET", "/metrics"));
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("content-type"), "text/plain; version=0.0.4; charset=utf-8");
    // The lookups use at(), which throws for a missing name, so even a counter that stands at 0
    // has to be present in the answer.
    const auto m = samples(answer.body);
    const std::string p = "gumdroprush_collector_";
    EXPECT_EQ(m.at(p + "requests_total{route=\"upload\",status=\"200\"}"), 2);
    EXPECT_EQ(m.at(p + "requests_total{route=\"upload\",status=\"429\"}"), 1);
    EXPECT_EQ(m.at(p + "requests_total{route=\"report\",status=\"200\"}"), 1);
    EXPECT_EQ(m.at(p + "records_total{queue=\"game_start\",outcome=\"stored\"}"), 1);
    EXPECT_EQ(m.at(p + "records_total{queue=\"levels_info\",outcome=\"stored\"}"), 1);
    EXPECT_EQ(m.at(p + "records_total{queue=\"levels_info\",outcome=\"set_aside\"}"), 1);
    // The level set aside is recognised on the second send too, hence 2 and not 1.
    EXPECT_EQ(m.at(p + "records_total{queue=\"levels_info\",outcome=\"duplicate\"}"), 2);
    EXPECT_EQ(m.at(p + "records_total{queue=\"levels_info\",outcome=\"refused\"}"), 2);
    EXPECT_EQ(m.at(p + "uploads_refused_total{reason=\"over_upload_limit\"}"), 1);
    EXPECT_EQ(m.at(p + "reports_served_total"), 1);
    EXPECT_EQ(m.at(p + "database_errors_total"), 0);
    EXPECT_EQ(m.at(p + "request_duration_seconds_count{route=\"upload\"}"), 3);
    // Histogram buckets are cumulative, so the +Inf bucket equals the count: two accepted uploads
    // and the one answered 429.
    EXPECT_EQ(m.at(p + "request_duration_seconds_bucket{route=\"upload\",le=\"+Inf\"}"), 3);
    EXPECT_NE(answer.body.find("# TYPE gumdroprush_collector_request_duration_seconds histogram"), std::string::npos);
}

TEST_F(OperatorsViewTest, SettingsComeFromAFileTheEnvironmentAndFlagsInThatOrder) {
    const std::string config = folder_ + "/collector.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the collector reads it.
    std::ofstream(config) << "{\"max-uploads-per-hour\": 9, \"max-records-per-hour\": 1, \"quiet\": true}";
    // The environment beats the file for the records; the flag beats the environment for the uploads.
    setenv("GUMDROPRUSH_COLLECTOR_MAX_RECORDS_PER_HOUR", "100", 1);
    setenv("GUMDROPRUSH_COLLECTOR_MAX_UPLOADS_PER_HOUR", "5", 1);
    const bool started = collector_.start(db_, {"--config", config, "--max-uploads-per-hour", "2"});
    // The variables are removed before the result is asserted, because a failed ASSERT leaves the
    // function and would let them reach later tests in this process.
    unsetenv("GUMDROPRUSH_COLLECTOR_MAX_RECORDS_PER_HOUR");
    unsetenv("GUMDROPRUSH_COLLECTOR_MAX_UPLOADS_PER_HOUR");
    ASSERT_TRUE(started);
    EXPECT_EQ(post(launches("configured", 3, 1790000000)).body, "0") << "three records: within the environment's 100";
    EXPECT_EQ(post(launches("configured", 3, 1790000100)).body, "0");
    // Nine records in all are within 100, so only the upload limit can refuse this one. The
    // environment's 5 or the file's 9 would have let it through.
    EXPECT_EQ(post(launches("configured", 3, 1790000200)).status, 429) << "the flag's two uploads";
    collector_.stop();
    EXPECT_EQ(count([&] {
                  std::string all;
                  for (const std::string& line : collector_.lines()) all += line + "\n";
                  return all;
              }(),
                    " game_start #"),
              0)
        << "the file's quiet holds";
}

TEST_F(OperatorsViewTest, TheCommandLineAnswersHelpVersionAndMistakes) {
    const std::string collector = "'" + CollectorProcess::binary() + "'";
    EXPECT_NE(runCommand(collector + " --version").find("gumdroprush-collector "), std::string::npos);
    // runCommand hands back the output, so the command runs again through std::system, whose
    // result 0 means a normal exit with code 0.
    EXPECT_EQ(std::system((collector + " --version >/dev/null").c_str()), 0);
    EXPECT_NE(runCommand(collector + " --help").find("usage: gumdroprush-collector serve"), std::string::npos);
    EXPECT_EQ(std::system((collector + " serve --help >/dev/null").c_str()), 0);
    struct Case {
        const char* arguments;
        const char* says;
    };
    const Case mistakes[] = {
        {"serve --listen 127.0.0.1", "--listen"},
        {"serve --listen localhost:80", "--listen"},
        {"serve --workers 0", "--workers"},
        {"serve --log-format xml", "--log-format"},
        {"serve --no-such-thing", "unknown option --no-such-thing"},
        {"serve --db a.db --postgres postgresql://x/y", "--db and --postgres together"},
        {"serve --admin-token-file /nonexistent/token", "cannot read a token from"},
        {"report --db a.db", "report needs --out DIR"},
        {"frobnicate", "no command frobnicate"},
    };
    for (const Case& c : mistakes) {
        SCOPED_TRACE(c.arguments);
        // The shell merges the error output into the text and then appends the collector's exit
        // code, so one string shows both the message and the code.
        const std::string said = runCommand(collector + " " + c.arguments + " 2>&1; echo \"exit=$?\"");
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_NE(said.find("exit=2"), std::string::npos) << said;
    }
}

TEST_F(OperatorsViewTest, ListensOnLoopbackUnlessAnotherAddressIsAsked) {
    // The kernel's table of listening sockets: local address and port in hex, state 0A.
    auto listeningOn = [](int port) {
        std::ifstream table("/proc/net/tcp");
        std::string line, found;
        char hexPort[8];
        // Four upper-case hex digits after a colon, as the table writes them: port 8080 becomes
        // ":1F90".
        std::snprintf(hexPort, sizeof hexPort, ":%04X", port);
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            // The heading line drops out here because its fourth word is not 0A. For
            // "0100007F:1F90" the last five characters are compared with the port and the first
            // eight are kept as the address. With no listener the result stays empty and the
            // comparison fails.
            if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == hexPort) found = local.substr(0, 8);
        }
        return found;
    };
    ASSERT_TRUE(collector_.start(db_));
    EXPECT_EQ(listeningOn(collector_.port()), "0100007F") << "127.0.0.1";
    EXPECT_EQ(listeningOn(collector_.adminPort()), "0100007F");
    collector_.stop();
    // Port 0 lets the system choose a free port, so the number has to be asked for again after
    // this second start.
    ASSERT_TRUE(collector_.start(db_, {"--listen", "0.0.0.0:0"}));
    EXPECT_EQ(listeningOn(collector_.port()), "00000000") << "every address";
    EXPECT_EQ(listeningOn(collector_.adminPort()), "0100007F") << "the admin listener stays on loopback";
    EXPECT_EQ(roundTrip(collector_.port(), requestText("GET", "/health")).body, "ok");
}
