// The shared store: a PostgreSQL database that any number of collector processes, on any
// number of machines, write to at once. Nothing is remembered in the process: "already
// stored" is the unique indexes' answer, so two collectors that receive the same upload at
// the same moment store it once (the second waits for the first's commit, then finds it).
// Every use of a connection survives a restart of the server: a connection found broken is
// opened again and the work tried again, so the collector recovers as soon as the database
// is back, whatever it was doing when it went away.
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tools/collector/PostgresSchema.h"
#include "tools/collector/PostgresSupport.h"
#include "tools/collector/RecordIdentity.h"
#include "tools/collector/RecordStore.h"
#include "tools/collector/StoreRows.h"
#include "tools/collector/StoreSchema.h"

using pg_support::errorOf;
using pg_support::Result;
using pg_support::run;
using pg_support::integerArray;
using pg_support::textArray;

namespace {

constexpr int kAttempts = 3;

std::string insertUploadSql() {
    std::string sql =
        "INSERT INTO uploads (received_at, " + profileColumnList() + ", upload_key, installation) VALUES ($1";
    const int count = static_cast<int>(profileColumns().size()) + 3;
    for (int i = 2; i <= count; ++i) sql += ", $" + std::to_string(i);
    return sql + ") ON CONFLICT (upload_key) DO NOTHING RETURNING id";
}

// Ordered by key, so two transactions that share records take their locks in one order and
// never wait for each other in a circle.
const char* const kInsertRecords =
    "INSERT INTO records (upload_id, queue, position, record, record_key, installation, record_time, aside) "
    "SELECT $1, q, p, r::jsonb, k, $6, t, a FROM unnest($2::text[], $3::bigint[], $4::text[], $5::text[], "
    "$7::bigint[], $8::text[]) AS x(q, p, r, k, t, a) ORDER BY k ON CONFLICT (record_key) DO NOTHING "
    "RETURNING queue, aside IS NOT NULL";


// A server restart, a dropped line or a server shutting down: worth a new connection.
bool connectionLost(PGconn* conn, const std::string& state) {
    return PQstatus(conn) != CONNECTION_OK || state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" ||
           state == "57P03";
}

// Two transactions that met in a deadlock, or a serialisation failure: the server undid one.
bool tryAgain(const std::string& state) { return state == "40P01" || state == "40001"; }

class PostgresStore : public RecordStore {
public:
    ~PostgresStore() override {
        for (PGconn* conn : all_) PQfinish(conn);
    }

    bool open(const std::string& url, int connections, std::string* error) {
        for (int i = 0; i < std::max(1, connections); ++i) {
            PGconn* conn = PQconnectdb(url.c_str());
            all_.push_back(conn);
            if (!conn || PQstatus(conn) != CONNECTION_OK) {
                if (error) *error = conn ? errorOf(conn) : "out of memory";
                return false;
            }
            configureSession(conn);
            idle_.push_back(conn);
        }
        return preparePostgresSchema(idle_.front(), error);
    }

    bool store(const CheckedUpload& upload, int64_t receivedAt, StoreOutcome& outcome, std::string* error) override {
        const std::vector<RecordRow> rows = recordRows(upload);
        return withConnection(
            [&](PGconn* conn, std::string& state) {
                std::vector<RecordRow> attempt = rows;
                if (storeOnce(conn, upload, attempt, receivedAt, outcome, error, state)) return true;
                run(conn, "ROLLBACK");
                return false;
            },
            error);
    }

    bool scan(const std::function<void(const StoredRow&)>& row, std::string* error) override {
        const int profileSize = static_cast<int>(profileColumns().size());
        StoredRow out;
        return streamRows(scanQuery(kPostgresDialect), {},
                          [&](const Result& result, int i) {
                              out.uploadId = std::stoll(result.text(i, 0));
                              out.receivedAt = std::stoll(result.text(i, 1));
                              out.profile.clear();
                              for (int c = 0; c < profileSize; ++c) out.profile.push_back(result.text(i, 2 + c));
                              const int r = 2 + profileSize;
                              out.hasRecord = !result.isNull(i, r);
                              out.queue = result.text(i, r);
                              out.position = out.hasRecord ? std::stoll(result.text(i, r + 1)) : 0;
                              out.record = result.text(i, r + 2);
                              out.earlierCopy = result.text(i, r + 3) == "t";
                              out.aside = result.text(i, r + 4);
                              row(out);
                          },
                          error);
    }

    bool select(const std::string& sql, const std::vector<int64_t>& parameters,
                const std::function<void(const SqlRow&)>& row, std::string* error) override {
        std::vector<std::string> values;
        for (int64_t p : parameters) values.push_back(std::to_string(p));
        SqlRow out;
        return streamRows(sql, values,
                          [&](const Result& result, int i) {
                              const auto columns = static_cast<std::size_t>(result.columns());
                              out.values.resize(columns);
                              out.nulls.resize(columns);
                              for (std::size_t c = 0; c < columns; ++c) {
                                  out.nulls[c] = result.isNull(i, static_cast<int>(c));
                                  out.values[c] = result.text(i, static_cast<int>(c));
                              }
                              row(out);
                          },
                          error);
    }

    bool addRefusals(const std::vector<RefusalCount>& counts, std::string* error) override {
        std::vector<int64_t> days, uploads;
        std::vector<std::string> reasons;
        for (const RefusalCount& c : counts) {
            days.push_back(c.day);
            reasons.push_back(c.reason);
            uploads.push_back(c.uploads);
        }
        return withConnection(
            [&](PGconn* conn, std::string& state) {
                Result added = run(conn,
                                   "INSERT INTO refusals (day, reason, uploads) SELECT * FROM unnest($1::bigint[], "
                                   "$2::text[], $3::bigint[]) ON CONFLICT (day, reason) DO UPDATE SET uploads = "
                                   "refusals.uploads + excluded.uploads",
                                   {integerArray(days), textArray(reasons), integerArray(uploads)});
                if (added.ok()) return true;
                if (error) *error = errorOf(conn);
                state = added.state();
                return false;
            },
            error);
    }

    bool ping(std::string* error) override {
        return withConnection(
            [&](PGconn* conn, std::string& state) {
                Result result = run(conn, "SELECT 1");
                if (result.ok()) return true;
                if (error) *error = errorOf(conn);
                state = result.state();
                return false;
            },
            error);
    }

    const SchemaDialect& dialect() const override { return kPostgresDialect; }

private:
    // One connection for one caller at a time; callers wait for a free one.
    struct Lease {
        PostgresStore& store;
        PGconn* conn;
        explicit Lease(PostgresStore& s) : store(s) {
            std::unique_lock<std::mutex> lock(store.mutex_);
            store.free_.wait(lock, [this] { return !store.idle_.empty(); });
            conn = store.idle_.back();
            store.idle_.pop_back();
        }
        ~Lease() {
            {
                std::lock_guard<std::mutex> lock(store.mutex_);
                store.idle_.push_back(conn);
            }
            store.free_.notify_one();
        }
    };

    // Runs `work` on a leased connection: again on a new connection when the old one was
    // lost, and again when the server undid it for meeting another transaction.
    template <typename Work>
    bool withConnection(Work work, std::string* error) {
        Lease lease(*this);
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            std::string state;
            if (work(lease.conn, state)) return true;
            countError();
            if (attempt + 1 == kAttempts) break;
            if (connectionLost(lease.conn, state)) {
                countRetry();
                if (!reconnect(lease.conn, error)) {
                    // The server is not back yet: a moment, then once more.
                    std::this_thread::sleep_for(std::chrono::milliseconds(100 * (attempt + 1)));
                    if (!reconnect(lease.conn, error)) return false;
                }
                continue;
            }
            if (!tryAgain(state)) return false;
            countRetry();
        }
        return false;
    }

    bool reconnect(PGconn* conn, std::string* error) {
        PQreset(conn);
        if (PQstatus(conn) != CONNECTION_OK) {
            if (error) *error = errorOf(conn);
            return false;
        }
        configureSession(conn);
        return true;
    }

    // A query whose rows are handed over one at a time (single-row mode), so a large result is
    // never held whole.
    bool streamRows(const std::string& sql, const std::vector<std::string>& values,
                    const std::function<void(const Result&, int)>& row, std::string* error) {
        std::vector<const char*> pointers;
        for (const std::string& v : values) pointers.push_back(v.c_str());
        bool delivered = false;
        return withConnection(
            [&](PGconn* conn, std::string& state) {
                // Rows already handed over cannot be taken back: a failure after the first row
                // is not tried again.
                if (delivered) return false;
                if (!PQsendQueryParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                       pointers.empty() ? nullptr : pointers.data(), nullptr, nullptr, 0) ||
                    !PQsetSingleRowMode(conn)) {
                    if (error) *error = errorOf(conn);
                    return false;
                }
                bool ok = true;
                // Every result must be taken, or the connection stays busy for the next user.
                while (PGresult* raw = PQgetResult(conn)) {
                    Result result(raw);
                    if (!result.ok()) {
                        if (ok && error) *error = PQresultErrorMessage(raw);
                        if (ok) state = result.state();
                        ok = false;
                        continue;
                    }
                    for (int i = 0; ok && i < result.rows(); ++i) {
                        delivered = true;
                        row(result, i);
                    }
                }
                return ok;
            },
            error);
    }

    static void configureSession(PGconn* conn) {
        // A stuck statement must end in an error the game retries, not in a held worker.
        Result timeout = run(conn, "SET statement_timeout = '30s'");
        // "Table already exists" notes from the second collector to start say nothing.
        Result quiet = run(conn, "SET client_min_messages = warning");
    }

    static bool fail(PGconn* conn, const Result& result, std::string* error, std::string& state) {
        if (error) *error = errorOf(conn);
        state = result.state();
        return false;
    }

    static bool storeOnce(PGconn* conn, const CheckedUpload& upload, std::vector<RecordRow>& rows, int64_t receivedAt,
                          StoreOutcome& outcome, std::string* error, std::string& state) {
        outcome = StoreOutcome();
        Result begin = run(conn, "BEGIN");
        if (!begin.ok()) return fail(conn, begin, error, state);

        const std::string installation = installationKey(upload.profile);
        int64_t firstSeen = firstSeenOf(upload, receivedAt);
        Result known = run(conn,
                           "INSERT INTO installations (installation, first_seen, first_upload_at) VALUES ($1, $2, $3) "
                           "ON CONFLICT (installation) DO NOTHING RETURNING first_seen",
                           {installation, std::to_string(firstSeen), std::to_string(receivedAt)});
        if (!known.ok()) return fail(conn, known, error, state);
        const bool firstUpload = known.rows() == 1;
        if (!firstUpload) {
            Result seen = run(conn, "SELECT first_seen FROM installations WHERE installation = $1", {installation});
            if (!seen.ok() || seen.rows() != 1) return fail(conn, seen, error, state);
            firstSeen = std::stoll(seen.text(0, 0));
        }

        const std::string key = uploadKey(upload.profile);
        std::vector<std::string> values = {std::to_string(receivedAt)};
        values.insert(values.end(), upload.profile.begin(), upload.profile.end());
        values.push_back(key);
        values.push_back(installation);
        Result inserted = run(conn, insertUploadSql(), values);
        if (!inserted.ok()) return fail(conn, inserted, error, state);
        outcome.newUpload = inserted.rows() == 1;
        if (outcome.newUpload) {
            outcome.uploadId = std::stoll(inserted.text(0, 0));
        } else {
            Result found = run(conn, "SELECT id FROM uploads WHERE upload_key = $1", {key});
            if (!found.ok() || found.rows() != 1) return fail(conn, found, error, state);
            outcome.uploadId = std::stoll(found.text(0, 0));
        }

        std::vector<std::string> queues, records, keys, asides;
        std::vector<int64_t> positions, times;
        std::vector<bool> noTime, inOrder;
        setAsideBeforeFirstSeen(rows, firstUpload, firstSeen);
        for (const RecordRow& row : rows) {
            if (outcome.queues.empty() || outcome.queues.back().queue != *row.queue) {
                outcome.queues.push_back(QueueOutcome{*row.queue});
            }
            ++outcome.queues.back().records;
            queues.push_back(*row.queue);
            positions.push_back(row.position);
            records.push_back(*row.json);
            keys.push_back(row.key);
            times.push_back(row.time);
            noTime.push_back(!row.hasTime);
            asides.push_back(row.aside);
            inOrder.push_back(row.aside.empty());
        }
        outcome.records = records.size();
        if (!records.empty()) {
            Result added = run(conn, kInsertRecords,
                               {std::to_string(outcome.uploadId), textArray(queues), integerArray(positions),
                                textArray(records), textArray(keys), installation, integerArray(times, &noTime),
                                textArray(asides, &inOrder)});
            if (!added.ok()) return fail(conn, added, error, state);
            outcome.newRecords = static_cast<std::size_t>(added.rows());
            for (int i = 0; i < added.rows(); ++i) {
                const std::string queue = added.text(i, 0);
                const bool setAside = added.text(i, 1) == "t";
                for (QueueOutcome& q : outcome.queues) {
                    if (q.queue != queue) continue;
                    ++q.stored;
                    q.setAside += setAside;
                }
                outcome.newSetAside += setAside;
            }
        }

        // An upload whose every record is stored already adds nothing, not even its profile.
        const bool nothingNew = outcome.newUpload && outcome.records > 0 && outcome.newRecords == 0;
        Result end = run(conn, nothingNew ? "ROLLBACK" : "COMMIT");
        if (!end.ok()) return fail(conn, end, error, state);
        if (nothingNew) outcome = StoreOutcome{0, false, outcome.records, 0, 0, std::move(outcome.queues)};
        return true;
    }

    std::mutex mutex_;
    std::condition_variable free_;
    std::vector<PGconn*> idle_;
    std::vector<PGconn*> all_;
};

}  // namespace

std::unique_ptr<RecordStore> openPostgresStore(const std::string& url, int connections, std::string* error) {
    auto store = std::make_unique<PostgresStore>();
    if (!store->open(url, connections, error)) return nullptr;
    return store;
}
