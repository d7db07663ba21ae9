// A SQLite file written by the collector from before records had identities, with the same
// launch stored three times, keeps working: the copies stay visible but count once, and the
// game's next retry of those records adds nothing.
#include <sqlite3.h>

#include "tests/collector/CollectorFixture.h"
#include "tools/collector/UploadCheck.h"

namespace {

// The tables as that collector made them, and one upload row per time the game sent the launch.
void writeOlderFile(const std::string& path, const Json::Value& profile, int copies) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string uploads = "CREATE TABLE uploads (id INTEGER PRIMARY KEY, received_at INTEGER NOT NULL";
    std::string names, values;
    for (const std::string& member : profileColumns()) {
        uploads += ", p_" + member + " TEXT NOT NULL";
        names += ", p_" + member;
        values += ", '" + profile[member].asString() + "'";  // the test's own plain values
    }
    uploads += ")";
    ASSERT_EQ(sqlite3_exec(db, uploads.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE records (id INTEGER PRIMARY KEY, upload_id INTEGER NOT NULL "
                           "REFERENCES uploads(id), queue TEXT NOT NULL, position INTEGER NOT NULL, "
                           "record TEXT NOT NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (int i = 1; i <= copies; ++i) {
        std::string sql = "INSERT INTO uploads (id, received_at" + names + ") VALUES (" + std::to_string(i) +
                          ", 1700000100" + values + "); INSERT INTO records (upload_id, queue, position, record) "
                          "VALUES (" + std::to_string(i) + ", 'game_start', 0, '{\"start_time\":\"1700000000\"}')";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
}

}  // namespace

class OlderFileTest : public CollectorFixture {};

TEST_F(OlderFileTest, CopiesFromBeforeCountOnceAndARetryAddsNothing) {
    const FakeInstallation phone;
    writeOlderFile(db_, uploadProfile(phone, 1700000001), 3);
    ASSERT_TRUE(collector_.start(db_));

    // The game sends that launch once more, with its next one.
    Json::Value queues;
    queues["game_start"].append(launchRecord(1700000000));
    queues["game_start"].append(launchRecord(1700090000));
    EXPECT_EQ(post(uploadBody(phone, 1700090001, queues)).body, "0");
    EXPECT_TRUE(collector_.waitForLine("new=1"));
    collector_.stop();

    const std::string rows = CollectorProcess::query(db_);
    EXPECT_EQ(count(rows, "start_time=1700000000"), 3) << "nothing stored is dropped:\n" << rows;
    EXPECT_EQ(count(rows, "(an earlier copy)"), 2) << rows;
    EXPECT_EQ(count(rows, "start_time=1700090000"), 1) << rows;
}
