// The shared store: a PostgreSQL database that any number of collector processes, on any
// number of machines, write to at once. Nothing is remembered in the process: "already
// stored" is the unique indexes' answer, so two collectors that receive the same upload at
// the same moment store it once (the second waits for the first's commit, then finds it).
#include <libpq-fe.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "tools/collector/RecordIdentity.h"
#include "tools/collector/RecordStore.h"
#include "tools/collector/StoreSchema.h"

namespace {

const SchemaDialect kPostgres = {"BIGSERIAL PRIMARY KEY", "BIGINT"};
// Any fixed number: every collector takes this lock while it creates the tables.
const char* const kSchemaLock = "SELECT pg_advisory_xact_lock(7172601)";

struct Result {
    PGresult* result = nullptr;
    explicit Result(PGresult* r) : result(r) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ~Result() {
        if (result) PQclear(result);
    }
    bool ok() const {
        ExecStatusType status = PQresultStatus(result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE;
    }
    int rows() const { return PQntuples(result); }
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
    }
    bool isNull(int row, int column) const { return PQgetisnull(result, row, column) != 0; }
    // The five-character SQLSTATE, or "" when the failure was not the server's.
    std::string state() const {
        const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        return code ? code : "";
    }
};

// Every value goes as a text parameter; none is ever part of the SQL.
Result run(PGconn* conn, const std::string& sql, const std::vector<std::string>& values = {}) {
    std::vector<const char*> pointers;
    for (const std::string& v : values) pointers.push_back(v.c_str());
    return Result(PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                               pointers.empty() ? nullptr : pointers.data(), nullptr, nullptr, 0));
}

// A PostgreSQL array literal of text elements: {"a","b \"quoted\""}.
std::string textArray(const std::vector<std::string>& items) {
    std::string out = "{";
    for (const std::string& item : items) {
        if (out.size() > 1) out += ',';
        out += '"';
        for (char c : item) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

std::string errorOf(PGconn* conn) {
    std::string message = PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

std::string insertUploadSql() {
    std::string sql = "INSERT INTO uploads (received_at, " + profileColumnList() + ", upload_key) VALUES ($1";
    const int count = static_cast<int>(profileColumns().size()) + 2;
    for (int i = 2; i <= count; ++i) sql += ", $" + std::to_string(i);
    return sql + ") ON CONFLICT (upload_key) DO NOTHING RETURNING id";
}

// Ordered by key, so two transactions that share records take their locks in one order and
// never wait for each other in a circle.
const char* const kInsertRecords =
    "INSERT INTO records (upload_id, queue, position, record, record_key) "
    "SELECT $1, q, p, r, k FROM unnest($2::text[], $3::bigint[], $4::text[], $5::text[]) AS t(q, p, r, k) "
    "ORDER BY k ON CONFLICT (record_key) DO NOTHING RETURNING 1";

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
        return createSchema(idle_.front(), error);
    }

    bool store(const CheckedUpload& upload, int64_t receivedAt, StoreOutcome& outcome, std::string* error) override {
        Lease lease(*this);
        // Two collectors inserting the same new records may meet in a deadlock the server
        // breaks by failing one of them; that one simply tries again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::string state;
            if (storeOnce(lease.conn, upload, receivedAt, outcome, error, state)) return true;
            run(lease.conn, "ROLLBACK");
            if (PQstatus(lease.conn) != CONNECTION_OK) {
                PQreset(lease.conn);
                configureSession(lease.conn);
                continue;
            }
            if (state != "40P01" && state != "40001") return false;
        }
        return false;
    }

    bool scan(const std::function<void(const StoredRow&)>& row, std::string* error) override {
        Lease lease(*this);
        if (!PQsendQueryParams(lease.conn, scanQuery().c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) ||
            !PQsetSingleRowMode(lease.conn)) {
            if (error) *error = errorOf(lease.conn);
            return false;
        }
        const int profileSize = static_cast<int>(profileColumns().size());
        bool ok = true;
        StoredRow out;
        // Every result must be taken, or the connection stays busy for the next user.
        while (PGresult* raw = PQgetResult(lease.conn)) {
            Result result(raw);
            if (!result.ok()) {
                if (ok && error) *error = PQresultErrorMessage(raw);
                ok = false;
                continue;
            }
            for (int i = 0; ok && i < result.rows(); ++i) {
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
                row(out);
            }
        }
        return ok;
    }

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

    static bool createSchema(PGconn* conn, std::string* error) {
        std::string state;
        for (const std::string& sql : {std::string("BEGIN"), std::string(kSchemaLock), uploadsTable(kPostgres),
                                       recordsTable(kPostgres), std::string(kUploadsKeyIndex),
                                       std::string(kRecordsKeyIndex), std::string(kRecordsUploadIndex),
                                       std::string("COMMIT")}) {
            Result result = run(conn, sql);
            if (!result.ok()) {
                fail(conn, result, error, state);
                run(conn, "ROLLBACK");
                return false;
            }
        }
        return true;
    }

    static bool storeOnce(PGconn* conn, const CheckedUpload& upload, int64_t receivedAt, StoreOutcome& outcome,
                          std::string* error, std::string& state) {
        outcome = StoreOutcome();
        Result begin = run(conn, "BEGIN");
        if (!begin.ok()) return fail(conn, begin, error, state);

        const std::string key = uploadKey(upload.profile);
        std::vector<std::string> values = {std::to_string(receivedAt)};
        values.insert(values.end(), upload.profile.begin(), upload.profile.end());
        values.push_back(key);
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

        std::vector<std::string> queues, records, keys, positions;
        const std::string installation = installationOf(upload.profile);
        for (const UploadQueue& queue : upload.queues) {
            for (std::size_t i = 0; i < queue.records.size(); ++i) {
                queues.push_back(queue.name);
                positions.push_back(std::to_string(i));
                records.push_back(queue.records[i]);
                keys.push_back(recordKey(installation, queue.name, queue.records[i]));
            }
        }
        outcome.records = records.size();
        if (!records.empty()) {
            std::string positionArray = "{";
            for (const std::string& p : positions) positionArray += (positionArray.size() > 1 ? "," : "") + p;
            positionArray += "}";
            Result added = run(conn, kInsertRecords,
                               {std::to_string(outcome.uploadId), textArray(queues), positionArray,
                                textArray(records), textArray(keys)});
            if (!added.ok()) return fail(conn, added, error, state);
            outcome.newRecords = static_cast<std::size_t>(added.rows());
        }

        // An upload whose every record is stored already adds nothing, not even its profile.
        const bool nothingNew = outcome.newUpload && outcome.records > 0 && outcome.newRecords == 0;
        Result end = run(conn, nothingNew ? "ROLLBACK" : "COMMIT");
        if (!end.ok()) return fail(conn, end, error, state);
        if (nothingNew) outcome = StoreOutcome{0, false, outcome.records, 0};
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
