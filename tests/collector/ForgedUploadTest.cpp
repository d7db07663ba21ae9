// Signed uploads the game could not have sent, over the wire: a queue longer than the game
// keeps is refused whole, one installation sending too often is answered 429, and both are
// counted where the report shows them.
#include "tests/collector/CollectorFixture.h"

namespace {

constexpr long long kForgedAt = 1790000000;

// Launches are one second apart, so each is a distinct record and the counts below are exact. The
// upload is dated just after the last one: three launches from second 100 are at 100, 101 and 102,
// and the upload at 103.
std::string launches(const FakeInstallation& phone, std::size_t count, long long second) {
    Json::Value queues;
    for (std::size_t i = 0; i < count; ++i) queues["game_start"].append(launchRecord(second + static_cast<long long>(i)));
    return uploadBody(phone, second + static_cast<long long>(count), queues);
}

// Runs the collector's own binary as a separate report command on the same database and returns
// the page it wrote. The command's result is not checked: if no page can be opened the string is
// empty, and the caller's search for a count fails.
std::string reportPage(const std::string& db, const std::string& folder) {
    const std::string out = folder + "/report";
    runCommand("'" + CollectorProcess::binary() + "' report --db '" + db + "' --out '" + out + "'");
    FILE* f = std::fopen((out + "/report.html").c_str(), "rb");
    std::string page;
    if (!f) return page;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) page.append(buffer, n);
    std::fclose(f);
    return page;
}

}  // namespace

class ForgedUploadTest : public CollectorFixture {};

TEST_F(ForgedUploadTest, AQueueLongerThanTheGameKeepsIsRefusedWholeAndCounted) {
    ASSERT_TRUE(collector_.start(db_));
    // A body of nearly 1 MiB of launches: under the size limit, over anything the game sends.
    const std::string flood = launches(FakeInstallation{"flooder"}, 35000, kForgedAt);
    // Keeps the test honest: a body over the size limit could be refused for its size before its
    // queue is counted.
    ASSERT_LT(flood.size(), 1024u * 1024);
    RawAnswer answer = post(flood);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.body, "1");
    EXPECT_TRUE(collector_.waitForLine("refused: queue game_start holds 35000 records; the game keeps 1000 at most"));
    // The same installation sends the first 1000 launches of the flood again, exactly at the
    // limit.
    EXPECT_EQ(post(launches(FakeInstallation{"flooder"}, 1000, kForgedAt)).body, "0") << "a full queue is the game's";
    collector_.stop();  // writes the counts it holds

    const std::string rows = CollectorProcess::query(db_);
    EXPECT_EQ(count(rows, "game_start #"), 1000) << "nothing of the refused upload is stored";
    // The queue is empty in the report because the upload was refused whole, though the log line
    // names the queue.
    EXPECT_NE(reportPage(db_, folder_).find("data-reason=\"queue_too_long\" data-queue=\"\" data-count=\"1\""),
              std::string::npos);
}

TEST_F(ForgedUploadTest, OneInstallationOverItsHourlyLimitsIsAnswered429) {
    ASSERT_TRUE(collector_.start(db_, {"--max-uploads-per-hour", "3", "--max-records-per-hour", "50"}));
    const FakeInstallation phone{"busy"};
    // Starts 100 seconds apart keep the launches distinct. Three records stay far below the limit
    // of 50, so only the upload limit can refuse the fourth upload.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(post(launches(phone, 1, kForgedAt + i * 100)).body, "0") << i;
    RawAnswer answer = post(launches(phone, 1, kForgedAt + 400));
    EXPECT_EQ(answer.status, 429);
    EXPECT_EQ(answer.body, "1");
    EXPECT_EQ(answer.header("retry-after"), "3600");
    EXPECT_NE(lineWith({" 429 ", "device_id=busy installation=", "refused=1 set_aside=0: refused: over 3 uploads an hour"}),
              "");
    // Others are not held up by it; a big upload is held to the records limit.
    EXPECT_EQ(post(launches(FakeInstallation{"calm"}, 1, kForgedAt)).body, "0");
    // The first upload of a new installation, so the upload limit cannot be the cause: 51 records
    // against 50 is.
    EXPECT_EQ(post(launches(FakeInstallation{"bulky"}, 51, kForgedAt)).status, 429);
    collector_.stop();

    const std::string page = reportPage(db_, folder_);
    EXPECT_NE(page.find("data-reason=\"over_upload_limit\" data-queue=\"\" data-count=\"1\""), std::string::npos);
    EXPECT_NE(page.find("data-reason=\"over_record_limit\" data-queue=\"\" data-count=\"1\""), std::string::npos);
    // Three from busy and one from calm; neither refused upload left a record.
    EXPECT_EQ(count(CollectorProcess::query(db_), "game_start #"), 4);
}

TEST_F(ForgedUploadTest, RecordsFromAClockFarAheadAreStoredSetAsideAndAnswered) {
    ASSERT_TRUE(collector_.start(db_));
    // The real time is needed here, since the verdict depends on the server's clock: a launch a
    // minute ago passes, one three days ahead is set aside.
    const long long now = static_cast<long long>(time(nullptr));
    Json::Value queues;
    queues["game_start"].append(launchRecord(now - 60));
    queues["game_start"].append(launchRecord(now + 3 * 86400));
    EXPECT_EQ(post(uploadBody(FakeInstallation{"skewed"}, now, queues)).body, "0")
        << "the game may forget them: they are kept";
    // A record set aside still counts as new, so both are in new=2.
    EXPECT_TRUE(collector_.waitForLine("new=2 set_aside=1"));
    collector_.stop();
    EXPECT_EQ(count(CollectorProcess::query(db_), "(set aside: ahead_of_server)"), 1);
    EXPECT_NE(reportPage(db_, folder_).find("data-reason=\"ahead_of_server\" data-queue=\"game_start\""),
              std::string::npos);
}
