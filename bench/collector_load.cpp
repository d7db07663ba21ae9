// Load on the collection server, beside the limits of its databases. N simulated games send
// their launches' uploads (1 to 1,000 records, most of them small; every upload on a new
// loopback connection, as the game sends it) until the stores hold --records records: one
// collector on SQLite, and two collectors on one durable PostgreSQL server with the games
// split between them as a load balancer would. Printed for each store:
//   - the collector's store rate (records stored per second, the whole processes' work),
//     beside the bulk-insert limit: the same rows (keys and all) written into the same schema
//     by one statement (SQLite: INSERT ... SELECT from a staging table; PostgreSQL: COPY), and
//     the share of that limit the collector reaches;
//   - the report on the loaded database (range, every figure, the page) beside the same SQL
//     statements run straight through the database's own client library.
//
//   bench_collector_load [--records N] [--games G] [--store sqlite|postgres|both]
//
// Defaults: 300,000 records, 64 games, both stores, within a minute; the goals are stated for
// --records 1000000 (docs/collector.md has the table). A store's load that runs past its share
// of the time stops sending and says so.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "game/shell/Settings.h"
#include "tests/support/CollectorProcess.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/RawHttp.h"
#include "tests/support/UploadBodies.h"
#include "tools/collector/RecordIdentity.h"
#include "tools/collector/RecordStore.h"
#include "tools/collector/ReportData.h"
#include "tools/collector/ReportPage.h"
#include "tools/collector/SqliteSchema.h"
#include "tools/collector/StoreSchema.h"
#include "tools/collector/UploadCheck.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Options {
    long records = 300000;
    int games = 64;
    bool sqlite = true;
    bool postgres = true;
};

// One upload as sent, and its records as the collector stores them (compact JSON, members in
// ascending order), for the limit's bulk statement.
struct Upload {
    std::string body;
    std::vector<std::string> profile;
    std::vector<std::pair<std::string, std::string>> records;  // queue, record
    std::vector<int64_t> times;
};

std::string text(long long n) { return std::to_string(n); }

// The games' uploads, `records` in all: each launch carries 1..1,000 records (log-uniform:
// mostly a handful), its launch record first, then levels and item uses. The bodies are
// written as the game writes them (sorted members, no spaces, a final line feed) without the
// JSON library, so a million records are made in a moment.
std::vector<std::vector<Upload>> makeUploads(const Options& o) {
    std::vector<std::vector<Upload>> games(static_cast<std::size_t>(o.games));
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> exponent(0.0, 3.0);
    std::vector<long long> clocks(games.size());
    for (std::size_t g = 0; g < games.size(); ++g) clocks[g] = 1780000000 + static_cast<long long>(g) * 100000;
    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    long made = 0;
    for (std::size_t g = 0; made < o.records; g = (g + 1) % games.size()) {
        const long wanted =
            std::min<long>(o.records - made, std::min<long>(1000, static_cast<long>(std::pow(10.0, exponent(random)))));
        const FakeInstallation phone{"load-" + std::to_string(g), g % 2 ? "zh" : "en", "720x1280"};
        long long& second = clocks[g];
        Upload u;
        std::string starts, items, levels;
        auto add = [&](std::string& list, const char* queue, const std::string& record, long long time) {
            list += (list.empty() ? "" : ",") + record;
            u.records.emplace_back(queue, record);
            u.times.push_back(time);
        };
        add(starts, "game_start", "{\"start_time\":\"" + text(second) + "\"}", second);
        for (long r = 1; r < wanted; ++r) {
            ++second;
            const long long level = 1 + r % 30;
            if (r % 3 == 0) {
                add(items, "items_info",
                    "{\"id\":\"" + text(1 + r % 4) + "\",\"level\":\"" + text(level) +
                        "\",\"num\":\"1\",\"scene\":\"GameScene\",\"time\":\"" + text(second) + "\",\"usetype\":\"-1\"}",
                    second);
            } else {
                add(levels, "levels_info",
                    "{\"end\":\"" + text(second) + "\",\"flag\":\"" + (r % 5 ? "1" : "-1") + "\",\"level\":\"" +
                        text(level) + "\",\"runtime\":\"60\",\"start\":\"" + text(second - 60) + "\",\"stp\":\"" +
                        text(second - 60) + "\"}",
                    second);
            }
        }
        second += 3600;
        const Json::Value profile = uploadProfile(phone, second);
        for (const std::string& member : profileColumns()) u.profile.push_back(profile[member].asString());
        std::string data = "{\"game_start\":[" + starts + "]";
        if (!items.empty()) data += ",\"items_info\":[" + items + "]";
        if (!levels.empty()) data += ",\"levels_info\":[" + levels + "]";
        u.body = "{\"POST_DATA\":" + data + "},\"POST_INFO\":" + Json::writeString(compact, profile) + "}\n";
        games[g].push_back(std::move(u));
        made += wanted;
    }
    return games;
}

// The rows the collector would store, keys and all, for the limit's bulk statement.
struct Rows {
    std::vector<std::vector<std::string>> profiles;
    struct Record {
        std::size_t upload;
        std::string queue;
        int64_t position;
        std::string json;
        std::string key;
        std::string installation;
        int64_t time;
    };
    std::vector<Record> records;
};

Rows rowsOf(const std::vector<std::vector<Upload>>& games) {
    Rows rows;
    for (const auto& game : games) {
        for (const Upload& u : game) {
            const std::size_t index = rows.profiles.size();
            rows.profiles.push_back(u.profile);
            const RecordKeys keys(installationOf(u.profile));
            const std::string installation = installationKey(u.profile);
            std::map<std::string, int64_t> positions;
            for (std::size_t i = 0; i < u.records.size(); ++i) {
                const auto& [queue, json] = u.records[i];
                rows.records.push_back({index, queue, positions[queue]++, json, keys.key(queue, json), installation,
                                        u.times[i]});
            }
        }
    }
    return rows;
}

struct Load {
    double seconds = 0;
    long records = 0;
    int failed = 0;
    bool cut = false;  // stopped at the deadline
    double p50 = 0, p99 = 0;
};

Load sendAll(const std::vector<std::vector<Upload>>& games, const std::vector<int>& ports, Clock::time_point deadline) {
    Load load;
    std::vector<std::vector<double>> latencies(games.size());
    std::atomic<long> records{0};
    std::atomic<int> failed{0};
    std::atomic<bool> cut{false};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (std::size_t g = 0; g < games.size(); ++g) {
        threads.emplace_back([&, g] {
            for (std::size_t k = 0; k < games[g].size(); ++k) {
                if (Clock::now() >= deadline) {
                    cut = true;
                    return;
                }
                const int port = ports[(g + k) % ports.size()];  // the balancer's round robin
                const auto sent = Clock::now();
                const RawAnswer answer =
                    roundTrip(port, requestText("POST", "/collect/", {"Content-Type: application/json; charset=utf-8"},
                                                games[g][k].body),
                              30.0);
                latencies[g].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (answer.body == "0") records += static_cast<long>(games[g][k].records.size());
                else ++failed;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    load.seconds = since(start);
    load.records = records;
    load.failed = failed;
    load.cut = cut;
    std::vector<double> all;
    for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    if (!all.empty()) {
        load.p50 = all[all.size() / 2];
        load.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return load;
}

// ---- the limits: one bulk statement into the same schema ----

bool sqliteExec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

// Seconds for INSERT ... SELECT of every record from a staging table (staged first, untimed).
double sqliteLimit(const std::string& path, const Rows& rows) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string error;
    prepareSqliteSchema(db, &error);
    sqliteExec(db, "BEGIN");
    sqlite3_stmt* upload = nullptr;
    std::string sql = "INSERT INTO uploads (id, received_at, " + profileColumnList() + ", upload_key, installation) VALUES (?, 0";
    for (std::size_t i = 0; i < profileColumns().size() + 2; ++i) sql += ", ?";
    sqlite3_prepare_v2(db, (sql + ")").c_str(), -1, &upload, nullptr);
    for (std::size_t u = 0; u < rows.profiles.size(); ++u) {
        sqlite3_reset(upload);
        sqlite3_bind_int64(upload, 1, static_cast<int64_t>(u + 1));
        int c = 2;
        for (const std::string& v : rows.profiles[u]) sqlite3_bind_text(upload, c++, v.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(upload, c++, uploadKey(rows.profiles[u]).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(upload, c, installationKey(rows.profiles[u]).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(upload);
    }
    sqlite3_finalize(upload);
    sqliteExec(db, "CREATE TEMP TABLE staging (upload_id INTEGER, queue TEXT, position INTEGER, record TEXT, "
                   "record_key TEXT, installation TEXT, record_time INTEGER)");
    sqlite3_stmt* stage = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO staging VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &stage, nullptr);
    for (const Rows::Record& r : rows.records) {
        sqlite3_reset(stage);
        sqlite3_bind_int64(stage, 1, static_cast<int64_t>(r.upload + 1));
        sqlite3_bind_text(stage, 2, r.queue.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(stage, 3, r.position);
        sqlite3_bind_text(stage, 4, r.json.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(stage, 5, r.key.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(stage, 6, r.installation.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(stage, 7, r.time);
        sqlite3_step(stage);
    }
    sqlite3_finalize(stage);
    sqliteExec(db, "COMMIT");
    const auto start = Clock::now();
    sqliteExec(db, "BEGIN");
    sqliteExec(db, "INSERT INTO records (upload_id, queue, position, record, record_key, installation, record_time) "
                   "SELECT * FROM staging");
    sqliteExec(db, "COMMIT");
    // Into the file itself, as the collector's own checkpoints put its rows.
    sqliteExec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    const double seconds = since(start);
    sqlite3_close(db);
    return seconds;
}

bool pgExec(PGconn* conn, const std::string& sql) {
    PGresult* r = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "limit: %s", PQerrorMessage(conn));
    PQclear(r);
    return ok;
}

// COPY text: tab-separated, with \, tab and line ends escaped.
void copyField(std::string& out, const std::string& text) {
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
}

// Seconds for COPY of every record into the collector's schema (its uploads inserted first, untimed).
double postgresLimit(const std::string& url, const Rows& rows) {
    std::string error;
    auto schema = openPostgresStore(url, 1, &error);  // the collector's own tables and indexes
    schema.reset();
    PGconn* conn = PQconnectdb(url.c_str());
    std::string uploads;
    for (std::size_t u = 0; u < rows.profiles.size(); ++u) {
        uploads += std::to_string(u + 1) + "\t0";
        for (const std::string& v : rows.profiles[u]) {
            uploads += '\t';
            copyField(uploads, v);
        }
        uploads += "\t" + uploadKey(rows.profiles[u]) + "\t" + installationKey(rows.profiles[u]) + "\n";
    }
    std::string records;
    for (const Rows::Record& r : rows.records) {
        records += std::to_string(r.upload + 1) + "\t" + r.queue + "\t" + std::to_string(r.position) + "\t";
        copyField(records, r.json);
        records += "\t" + r.key + "\t" + r.installation + "\t" + std::to_string(r.time) + "\n";
    }
    auto copy = [&](const std::string& sql, const std::string& data) {
        PGresult* r = PQexec(conn, sql.c_str());
        PQclear(r);
        PQputCopyData(conn, data.data(), static_cast<int>(data.size()));
        PQputCopyEnd(conn, nullptr);
        while (PGresult* done = PQgetResult(conn)) PQclear(done);
    };
    copy("COPY uploads (id, received_at, " + profileColumnList() + ", upload_key, installation) FROM STDIN", uploads);
    const auto start = Clock::now();
    pgExec(conn, "BEGIN");
    copy("COPY records (upload_id, queue, position, record, record_key, installation, record_time) FROM STDIN", records);
    pgExec(conn, "COMMIT");
    const double seconds = since(start);
    PQfinish(conn);
    return seconds;
}

// ---- the report against the same statements run straight ----

// Runs the report through a store that remembers every statement it was asked, so the same
// ones can then be run without our code.
class RecordingStore : public RecordStore {
public:
    explicit RecordingStore(RecordStore& inner) : inner_(inner) {}
    bool store(const CheckedUpload& u, int64_t at, StoreOutcome& o, std::string* e) override { return inner_.store(u, at, o, e); }
    bool scan(const std::function<void(const StoredRow&)>& row, std::string* e) override { return inner_.scan(row, e); }
    bool select(const std::string& sql, const std::vector<int64_t>& p, const std::function<void(const SqlRow&)>& row,
                std::string* e) override {
        statements.push_back({sql, p});
        return inner_.select(sql, p, row, e);
    }
    bool addRefusals(const std::vector<RefusalCount>& c, std::string* e) override { return inner_.addRefusals(c, e); }
    bool ping(std::string* e) override { return inner_.ping(e); }
    const SchemaDialect& dialect() const override { return inner_.dialect(); }
    std::vector<std::pair<std::string, std::vector<int64_t>>> statements;

private:
    RecordStore& inner_;
};

double reportSeconds(RecordStore& store, std::size_t* pageBytes) {
    const auto start = Clock::now();
    ReportRange range;
    ReportData data;
    std::string error;
    if (chooseReportRange(store, "", "", range, &error) != RangeChoice::Chosen || !buildReport(store, range, data, &error)) {
        std::fprintf(stderr, "report: %s\n", error.c_str());
    }
    *pageBytes = renderReportPage(data, "now").size();
    return since(start);
}

// The statements with their parameters written in, each run and its rows read.
double straightSqlite(const std::string& path, const RecordingStore& recorded) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const auto start = Clock::now();
    for (const auto& [sql, parameters] : recorded.statements) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const int index = sqlite3_bind_parameter_index(stmt, ("$" + std::to_string(i + 1)).c_str());
            if (index > 0) sqlite3_bind_int64(stmt, index, parameters[i]);
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
        }
        sqlite3_finalize(stmt);
    }
    const double seconds = since(start);
    sqlite3_close(db);
    return seconds;
}

double straightPostgres(const std::string& url, const RecordingStore& recorded) {
    PGconn* conn = PQconnectdb(url.c_str());
    const auto start = Clock::now();
    for (const auto& [sql, parameters] : recorded.statements) {
        std::vector<std::string> values;
        for (int64_t p : parameters) values.push_back(std::to_string(p));
        std::vector<const char*> pointers;
        for (const std::string& v : values) pointers.push_back(v.c_str());
        PQclear(PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, pointers.data(), nullptr,
                             nullptr, 0));
    }
    const double seconds = since(start);
    PQfinish(conn);
    return seconds;
}

void printRow(const char* store, const Load& load, double limitSeconds, long limitRecords, double report,
              double straight, std::size_t page) {
    const double rate = load.seconds > 0 ? static_cast<double>(load.records) / load.seconds : 0;
    const double limit = limitSeconds > 0 ? static_cast<double>(limitRecords) / limitSeconds : 0;
    std::printf("%-10s %9ld %10.0f %10.0f %7.2f %8.1f %8.1f %8.0f %8.0f %7.2f %7zu%s\n", store, load.records, rate,
                limit, limit > 0 ? rate / limit : 0, load.p50, load.p99, straight * 1000, report * 1000,
                straight > 0 ? report / straight : 0, page / 1024,
                load.failed || load.cut ? (load.cut ? "  (cut at the deadline)" : "  (failures)") : "");
    std::fflush(stdout);
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--records" && value) o.records = std::atol(argv[++i]);
        else if (arg == "--games" && value) o.games = std::atoi(argv[++i]);
        else if (arg == "--store" && value) {
            const std::string s = argv[++i];
            o.sqlite = s == "sqlite" || s == "both";
            o.postgres = s == "postgres" || s == "both";
        } else {
            return false;
        }
    }
    return o.records > 0 && o.games > 0 && o.games <= 1024;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_collector_load [--records N] [--games G] [--store sqlite|postgres|both]\n");
        return 2;
    }
    const auto begun = Clock::now();
    // Each store's load gets its share of the minute; the rest is setting up and the limits.
    const auto share = std::chrono::seconds(options.records > 300000 ? 90 : options.sqlite && options.postgres ? 18 : 36);
    Settings::instance().resetToDefaults();
    const auto games = makeUploads(options);
    const Rows rows = rowsOf(games);
    std::printf("%ld records in %zu uploads from %d games (made in %.1f s)\n\n", options.records,
                rows.profiles.size(), options.games, since(begun));
    std::printf("%-10s %9s %10s %10s %7s %8s %8s %8s %8s %7s %7s\n", "store", "records", "stored/s", "limit/s", "share",
                "p50 ms", "p99 ms", "SQL ms", "ours ms", "ratio", "page KB");
    char pattern[] = "/tmp/gr-bench-collector-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string folder = pattern;
    if (options.sqlite) {
        CollectorProcess collector;
        const std::string db = folder + "/collector.db";
        // A worker per game: with SQLite a worker waits for the shared commit, and the more
        // uploads one commit takes, the less each costs.
        if (collector.startWith({"--db", db, "--quiet", "--max-uploads-per-hour", "0", "--max-records-per-hour", "0",
                                 "--workers", std::to_string(std::min(256, options.games))})) {
            const Load load = sendAll(games, {collector.port()}, Clock::now() + share);
            collector.stop();
            const double limit = sqliteLimit(folder + "/limit.db", rows);
            std::string error;
            auto store = openSqliteStore(db, &error);
            RecordingStore recording(*store);
            std::size_t page = 0;
            const double report = reportSeconds(recording, &page);
            printRow("sqlite", load, limit, static_cast<long>(rows.records.size()), report,
                     straightSqlite(db, recording), page);
        }
    }
    if (options.postgres) {
        PostgresServer postgres;
        if (!postgres.start(true)) {
            std::printf("postgres: %s\n", postgres.error().c_str());
        } else {
            const std::string url = postgres.url("collection");
            std::vector<std::unique_ptr<CollectorProcess>> collectors;
            std::vector<int> ports;
            for (int i = 0; i < 2; ++i) {
                collectors.push_back(std::make_unique<CollectorProcess>());
                if (!collectors.back()->startWith({"--postgres", url, "--quiet", "--max-uploads-per-hour", "0",
                                                   "--max-records-per-hour", "0"})) {
                    return 1;
                }
                ports.push_back(collectors.back()->port());
            }
            const Load load = sendAll(games, ports, Clock::now() + share);
            collectors.clear();
            const double limit = postgresLimit(postgres.url("bulk"), rows);
            std::string error;
            auto store = openPostgresStore(url, 1, &error);
            RecordingStore recording(*store);
            std::size_t page = 0;
            const double report = reportSeconds(recording, &page);
            printRow("postgres", load, limit, static_cast<long>(rows.records.size()), report,
                     straightPostgres(url, recording), page);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::printf("\nstored/s: records the collectors stored per second, from the first upload sent to the last "
                "answer read;\nlimit/s: the same rows in one bulk statement into the same schema (SQLite INSERT ... "
                "SELECT, PostgreSQL COPY);\nSQL ms / ours ms: the report's statements run straight through the "
                "database's client, and the whole report (range, figures, page).\n(%.1f s in all)\n", since(begun));
    return 0;
}
