// A database the previous collector wrote (record keys, no record checks; in PostgreSQL the
// record as text) is brought up to date when a collector opens it: the record column becomes
// jsonb, every stored record gets its installation, time and verdict by today's rules, the
// new indexes exist, and the game's retry of a stored record still adds nothing.
#include <libpq-fe.h>
#include <sqlite3.h>

#include "tests/collector/StoreFixture.h"
#include "tools/collector/RecordIdentity.h"
#include "tools/collector/ReportData.h"

namespace {

constexpr long long kOldLaunch = 1790000000;

// Runs the older collector's statements on either kind of database, values as parameters.
class OlderDatabase {
public:
    virtual ~OlderDatabase() = default;
    virtual bool exec(const std::string& sql, const std::vector<std::string>& values = {}) = 0;
    virtual bool postgres() const = 0;
};

class OlderSqlite : public OlderDatabase {
public:
    explicit OlderSqlite(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~OlderSqlite() override { sqlite3_close(db_); }
    bool exec(const std::string& sql, const std::vector<std::string>& values) override {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return false;
        for (std::size_t i = 0; i < values.size(); ++i) {
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
        }
        const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
        return ok;
    }
    bool postgres() const override { return false; }

private:
    sqlite3* db_ = nullptr;
};

class OlderPostgres : public OlderDatabase {
public:
    explicit OlderPostgres(const std::string& url) : conn_(PQconnectdb(url.c_str())) {}
    ~OlderPostgres() override { PQfinish(conn_); }
    bool exec(const std::string& sql, const std::vector<std::string>& values) override {
        std::vector<const char*> pointers;
        for (const std::string& v : values) pointers.push_back(v.c_str());
        PGresult* result = PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                        pointers.data(), nullptr, nullptr, 0);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        PQclear(result);
        return ok;
    }
    bool postgres() const override { return true; }

private:
    PGconn* conn_;
};

// The tables as the previous collector made them, and its rows: each upload's profile and
// records with the keys it computed (the same functions compute them today).
void writeOlderTables(OlderDatabase& db, const std::vector<std::pair<FakeInstallation, std::pair<long long, Json::Value>>>& uploads) {
    const std::string id = db.postgres() ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY";
    const std::string integer = db.postgres() ? "BIGINT" : "INTEGER";
    std::string table = "CREATE TABLE uploads (id " + id + ", received_at " + integer + " NOT NULL";
    std::string columns, marks;
    int n = 2;
    for (const std::string& member : profileColumns()) {
        table += ", p_" + member + " TEXT NOT NULL";
        columns += ", p_" + member;
        marks += db.postgres() ? ", $" + std::to_string(n++) : ", ?";
    }
    ASSERT_TRUE(db.exec(table + ", upload_key TEXT)"));
    ASSERT_TRUE(db.exec("CREATE TABLE records (id " + id + ", upload_id " + integer +
                        " NOT NULL REFERENCES uploads(id), queue TEXT NOT NULL, position " + integer +
                        " NOT NULL, record TEXT NOT NULL, record_key TEXT)"));
    for (const char* index : {"CREATE UNIQUE INDEX uploads_by_key ON uploads (upload_key)",
                              "CREATE UNIQUE INDEX records_by_key ON records (record_key)",
                              "CREATE INDEX records_by_upload ON records (upload_id)"}) {
        ASSERT_TRUE(db.exec(index));
    }
    const auto mark = [&](int i) { return db.postgres() ? "$" + std::to_string(i) : std::string("?"); };
    int uploadId = 0;
    for (const auto& [phone, sent] : uploads) {
        const Json::Value profileJson = uploadProfile(phone, sent.first);
        std::vector<std::string> profile;
        for (const std::string& member : profileColumns()) profile.push_back(profileJson[member].asString());
        std::vector<std::string> values = {std::to_string(sent.first)};
        values.insert(values.end(), profile.begin(), profile.end());
        values.push_back(uploadKey(profile));
        ASSERT_TRUE(db.exec("INSERT INTO uploads (received_at" + columns + ", upload_key) VALUES (" + mark(1) + marks +
                                ", " + mark(n) + ")",
                            values));
        ++uploadId;
        Json::StreamWriterBuilder compact;
        compact["indentation"] = "";
        for (const std::string& queue : sent.second.getMemberNames()) {
            int position = 0;
            for (const Json::Value& record : sent.second[queue]) {
                const std::string text = Json::writeString(compact, record);
                ASSERT_TRUE(db.exec("INSERT INTO records (upload_id, queue, position, record, record_key) VALUES (" +
                                        mark(1) + ", " + mark(2) + ", " + mark(3) + ", " + mark(4) + ", " + mark(5) + ")",
                                    {std::to_string(uploadId), queue, std::to_string(position++), text,
                                     recordKey(installationOf(profile), queue, text)}));
            }
        }
    }
}

}  // namespace

using Migration = StoreFixture;

TEST_P(Migration, AnOlderDatabaseIsBroughtUpToDateAndKeepsEveryRecordOnce) {
    // What the older collector let in: the game's launch and level, a forged item, and a
    // later upload's launch dated a day before the installation's first upload.
    const FakeInstallation phone{"old-phone"};
    Json::Value first, second;
    first["game_start"].append(launchRecord(kOldLaunch));
    first["levels_info"].append(levelRecord(4, true, kOldLaunch + 10, kOldLaunch + 70, kOldLaunch));
    Json::Value forged = itemRecord(9, 4, kOldLaunch + 20);
    first["items_info"].append(forged);
    second["game_start"].append(launchRecord(kOldLaunch + 86400));
    second["game_start"].append(launchRecord(kOldLaunch - 86400));

    // A database of its own: the fixture's has today's tables already.
    const std::string olderUrl = onPostgres() ? postgres_.url("older") : "";
    const std::string olderPath = folder_ + "/older.db";
    std::unique_ptr<OlderDatabase> older;
    if (onPostgres()) {
        older = std::make_unique<OlderPostgres>(olderUrl);
    } else {
        older = std::make_unique<OlderSqlite>(olderPath);
    }
    writeOlderTables(*older, {{phone, {kOldLaunch + 80, first}}, {phone, {kOldLaunch + 86500, second}}});
    older.reset();

    std::string error;
    store_ = onPostgres() ? openPostgresStore(olderUrl, 2, &error) : openSqliteStore(olderPath, &error);
    ASSERT_NE(store_, nullptr) << error;
    const auto lines = describe(*store_);
    int valueAside = 0, earlyAside = 0;
    for (const std::string& line : lines) {
        valueAside += line.find("items_info #0: id=9") != std::string::npos &&
                      line.find("(set aside: value)") != std::string::npos;
        earlyAside += line.find("start_time=1789913600 (set aside: before_first_seen)") != std::string::npos;
    }
    EXPECT_EQ(valueAside, 1);
    EXPECT_EQ(earlyAside, 1);

    std::string recordType;
    std::vector<std::string> indexes;
    if (onPostgres()) {
        ASSERT_TRUE(store_->select("SELECT data_type FROM information_schema.columns WHERE table_name = 'records' "
                                   "AND column_name = 'record'",
                                   {}, [&](const SqlRow& r) { recordType = r.values[0]; }, &error))
            << error;
        EXPECT_EQ(recordType, "jsonb");
        ASSERT_TRUE(store_->select("SELECT indexname FROM pg_indexes WHERE tablename IN ('records', 'uploads')", {},
                                   [&](const SqlRow& r) { indexes.push_back(r.values[0]); }, &error));
        // SQL on the data: the record's members are reachable as jsonb.
        int64_t level = 0;
        ASSERT_TRUE(store_->select("SELECT (record->>'level')::int FROM records WHERE queue = 'levels_info'", {},
                                   [&](const SqlRow& r) { level = r.integer(0); }, &error));
        EXPECT_EQ(level, 4);
    } else {
        ASSERT_TRUE(store_->select("SELECT name FROM sqlite_master WHERE type = 'index'", {},
                                   [&](const SqlRow& r) { indexes.push_back(r.values[0]); }, &error));
    }
    // SQLite keys records by installation and time (SqliteSchema.h), which serves the queries
    // by installation too; the key of the older layout is gone.
    const std::vector<const char*> wanted =
        onPostgres() ? std::vector<const char*>{"records_by_key", "records_by_queue_time", "records_by_installation",
                                                "uploads_by_installation"}
                     : std::vector<const char*>{"records_by_identity", "records_by_queue_time", "uploads_by_installation"};
    for (const char* index : wanted) {
        EXPECT_NE(std::find(indexes.begin(), indexes.end(), index), indexes.end()) << index;
    }
    if (!onPostgres()) {
        EXPECT_EQ(std::find(indexes.begin(), indexes.end(), std::string("records_by_key")), indexes.end());
    }

    // The game sends its first launch once more with a new one: only the new one is stored.
    Json::Value retry;
    retry["game_start"].append(launchRecord(kOldLaunch));
    retry["game_start"].append(launchRecord(kOldLaunch + 2 * 86400));
    EXPECT_EQ(put(*store_, uploadBody(phone, kOldLaunch + 2 * 86400 + 5, retry)).newRecords, 1u);

    ReportRange range;
    ASSERT_EQ(chooseReportRange(*store_, "", "", range, &error), RangeChoice::Chosen) << error;
    ReportData data;
    ASSERT_TRUE(buildReport(*store_, range, data, &error)) << error;
    EXPECT_EQ(data.installations, 1);
    EXPECT_EQ(data.records, 4) << "three launches and the level";
    EXPECT_EQ(data.setAside, 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, Migration, testing::Values("sqlite", "postgres"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// A file whose records were keyed by the key alone (and indexed by installation apart) gets
// the key ordered by installation and time, and still stores each record once: a record with
// a time, and one the game never shapes, which has none.
using KeyLayout = StoreFixture;

TEST_P(KeyLayout, AFileKeyedByTheKeyAloneIsReorderedAndKeepsEveryRecordOnce) {
    const FakeInstallation phone{"layout-phone"};
    Json::Value queues;
    queues["game_start"].append(launchRecord(kOldLaunch));
    Json::Value timeless = launchRecord(kOldLaunch + 5);
    timeless["extra"] = "1";
    queues["game_start"].append(timeless);
    const std::string body = uploadBody(phone, kOldLaunch + 10, queues);
    EXPECT_EQ(put(*store_, body).newRecords, 2u);
    store_.reset();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ + "/collector.db").c_str(), &db), SQLITE_OK);
    for (const char* sql : {"DROP INDEX records_by_identity",
                            "CREATE UNIQUE INDEX records_by_key ON records (record_key)",
                            "CREATE INDEX records_by_installation ON records (installation)"}) {
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);

    store_ = open();
    ASSERT_NE(store_, nullptr);
    std::vector<std::string> indexes;
    std::string error, plan;
    ASSERT_TRUE(store_->select("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'records'", {},
                               [&](const SqlRow& r) { indexes.push_back(r.values[0]); }, &error));
    EXPECT_THAT(indexes, testing::UnorderedElementsAre("records_by_identity", "records_by_upload",
                                                       "records_by_queue_time"));
    // The queries by installation are served by the ordered key.
    ASSERT_TRUE(store_->select("EXPLAIN QUERY PLAN SELECT queue FROM records WHERE installation = 'x'", {},
                               [&](const SqlRow& r) { plan += r.values.back(); }, &error));
    EXPECT_NE(plan.find("records_by_identity"), std::string::npos) << plan;

    const StoreOutcome again = put(*store_, uploadBody(phone, kOldLaunch + 20, queues));
    EXPECT_EQ(again.records, 2u);
    EXPECT_EQ(again.newRecords, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, KeyLayout, testing::Values("sqlite"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
