/*
 * Builds or upgrades the schema inside a single transaction, so a failure at any step undoes the
 * table changes and the filled-in rows together. After the lock and the base tables, a missing
 * aside column on records decides whether older rows must be filled in. That pass reads uploads
 * first and records second, because OlderRows gathers state from the uploads that the verdict on
 * each record is worked out with. Index creation comes last, once the columns exist and are
 * filled.
 */
#include "tools/collector/PostgresSchema.h"

#include <chrono>
#include <vector>

#include "tools/collector/PostgresSupport.h"
#include "tools/collector/StoreRows.h"
#include "tools/collector/StoreSchema.h"

using pg_support::Result;
using pg_support::run;
using pg_support::integerArray;
using pg_support::textArray;

namespace {

// Any fixed number: every collector takes this lock while it prepares the tables.
const char* const kSchemaLock = "SELECT pg_advisory_xact_lock(7172601)";
// Rows read and written back per round trip while an older database is brought up to date.
constexpr int kMigrationBatch = 10000;

// Always returns false, so a caller can report and leave in one statement. It reads the
// connection's latest error, so no other statement may run between the failure and this call.
bool failed(PGconn* conn, std::string* error) {
    if (error) *error = pg_support::errorOf(conn);
    return false;
}

bool exec(PGconn* conn, const std::string& sql, std::string* error, const std::vector<std::string>& values = {}) {
    Result result = run(conn, sql, values);
    return result.ok() || failed(conn, error);
}

// "text", "jsonb", ... for a column of the current schema; "" when there is no such column.
std::string columnType(PGconn* conn, const char* table, const char* column) {
    // A failed query gives "" just as a missing column does. Inside a transaction the server then
    // rejects the statements that follow, so the mistaken answer cannot lead to a commit.
    Result result = run(conn,
                        "SELECT data_type FROM information_schema.columns WHERE table_schema = current_schema() "
                        "AND table_name = $1 AND column_name = $2",
                        {table, column});
    return result.ok() && result.rows() == 1 ? result.text(0, 0) : "";
}


// Pages by id rather than by offset: the updates leave ids alone, so no row is skipped or read
// twice. Only one page is held in memory at a time, and an empty page ends the loop.
bool fillUploads(PGconn* conn, OlderRows& older, std::string* error) {
    const int profileSize = static_cast<int>(profileColumns().size());
    int64_t after = 0;
    for (;;) {
        Result page = run(conn, "SELECT id, received_at, " + profileColumnList() +
                                    " FROM uploads WHERE id > $1 ORDER BY id LIMIT " + std::to_string(kMigrationBatch),
                          {std::to_string(after)});
        if (!page.ok()) return failed(conn, error);
        if (page.rows() == 0) return true;
        std::vector<int64_t> ids;
        std::vector<std::string> keys;
        for (int i = 0; i < page.rows(); ++i) {
            std::vector<std::string> profile;
            // Result columns 0 and 1 are id and received_at, so profile column c sits at 2 + c.
            for (int c = 0; c < profileSize; ++c) profile.push_back(page.text(i, 2 + c));
            ids.push_back(std::stoll(page.text(i, 0)));
            keys.push_back(older.addUpload(ids.back(), std::stoll(page.text(i, 1)), profile));
        }
        // Ids may have gaps: if a page ends at id 12500, the next one asks for id > 12500, however
        // many rows came before.
        after = ids.back();
        if (!exec(conn, "UPDATE uploads u SET installation = t.k FROM unnest($1::bigint[], $2::text[]) AS t(i, k) "
                        "WHERE u.id = t.i",
                  error, {integerArray(ids), textArray(keys)})) {
            return false;
        }
    }
}

// Needs every upload to be in `older` already, since each record is judged through its upload_id.
// The cast record::text reads the column alike whether it is still text or already jsonb.
bool fillRecords(PGconn* conn, const OlderRows& older, std::string* error) {
    int64_t after = 0;
    for (;;) {
        Result page = run(conn, "SELECT id, upload_id, queue, record::text, record_key IS NOT NULL FROM records "
                                "WHERE id > $1 ORDER BY id LIMIT " + std::to_string(kMigrationBatch),
                          {std::to_string(after)});
        if (!page.ok()) return failed(conn, error);
        if (page.rows() == 0) return true;
        std::vector<int64_t> ids, times;
        std::vector<std::string> installations, asides;
        std::vector<bool> noTime, inOrder;
        for (int i = 0; i < page.rows(); ++i) {
            ids.push_back(std::stoll(page.text(i, 0)));
            const OlderRows::Columns columns =
                older.record(std::stoll(page.text(i, 1)), page.text(i, 2), page.text(i, 3), page.text(i, 4) == "t");
            installations.push_back(columns.installation);
            times.push_back(columns.time);
            // The array helpers take a mask of nulls, so hasTime is inverted; the number pushed to
            // `times` for such a row is never written. An empty aside likewise becomes NULL, which
            // is how the store tells a record in order from one set aside.
            noTime.push_back(!columns.hasTime);
            asides.push_back(columns.aside);
            inOrder.push_back(columns.aside.empty());
        }
        after = ids.back();
        // unnest pairs the arrays by position, so all four must have the same length. A whole page
        // is then written in one statement instead of one per row.
        if (!exec(conn, "UPDATE records r SET installation = t.k, record_time = t.tm, aside = t.a "
                        "FROM unnest($1::bigint[], $2::text[], $3::bigint[], $4::text[]) AS t(i, k, tm, a) "
                        "WHERE r.id = t.i",
                  error, {integerArray(ids), textArray(installations), integerArray(times, &noTime),
                          textArray(asides, &inOrder)})) {
            return false;
        }
    }
}

bool addCheckColumnsToOlderDatabase(PGconn* conn, std::string* error) {
    for (const char* sql : {"ALTER TABLE uploads ADD COLUMN IF NOT EXISTS installation TEXT",
                            "ALTER TABLE records ADD COLUMN IF NOT EXISTS installation TEXT",
                            "ALTER TABLE records ADD COLUMN IF NOT EXISTS record_time BIGINT",
                            "ALTER TABLE records ADD COLUMN IF NOT EXISTS aside TEXT"}) {
        if (!exec(conn, sql, error)) return false;
    }
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    OlderRows older(now);
    if (!fillUploads(conn, older, error) || !fillRecords(conn, older, error)) return false;
    // The table has to exist before the insert below; the caller's own creation step runs only
    // after this function.
    if (!exec(conn, installationsTable(kPostgresDialect), error)) return false;
    std::vector<std::string> keys;
    std::vector<int64_t> seen, at;
    for (const auto& [key, installation] : older.installations()) {
        keys.push_back(key);
        seen.push_back(installation.firstSeen);
        at.push_back(installation.firstUploadAt);
    }
    // With no older uploads there is nothing to insert, and that counts as success.
    return keys.empty() ||
           exec(conn, "INSERT INTO installations (installation, first_seen, first_upload_at) "
                      "SELECT * FROM unnest($1::text[], $2::bigint[], $3::bigint[])",
                error, {textArray(keys), integerArray(seen), integerArray(at)});
}

bool prepareInTransaction(PGconn* conn, std::string* error) {
    // The lock belongs to the transaction and goes with its commit or rollback. A second collector
    // waits here, then finds the aside column in place and skips the filling.
    if (!exec(conn, kSchemaLock, error) || !exec(conn, uploadsTable(kPostgresDialect), error) ||
        !exec(conn, recordsTable(kPostgresDialect), error)) {
        return false;
    }
    // This must run before the jsonb conversion and the indexes, and after the tables are sure to
    // exist.
    if (columnType(conn, "records", "aside").empty() && !addCheckColumnsToOlderDatabase(conn, error)) return false;
    // Records were JSON text before: jsonb lets hand-written queries reach into them.
    if (columnType(conn, "records", "record") != "jsonb" &&
        !exec(conn, "ALTER TABLE records ALTER COLUMN record TYPE jsonb USING record::jsonb", error)) {
        return false;
    }
    if (!exec(conn, installationsTable(kPostgresDialect), error) || !exec(conn, refusalsTable(kPostgresDialect), error)) {
        return false;
    }
    // The list ends with a null pointer.
    for (const char* const* sql = storeIndexes(); *sql; ++sql) {
        if (!exec(conn, *sql, error)) return false;
    }
    // Several connections commit at once here, so the unique key's random inserts are shared
    // out; it stays the key alone (the SQLite file orders it by installation and time).
    return exec(conn, "CREATE UNIQUE INDEX IF NOT EXISTS records_by_key ON records (record_key)", error) &&
           exec(conn, "CREATE INDEX IF NOT EXISTS records_by_installation ON records (installation)", error);
}

}  // namespace

bool preparePostgresSchema(PGconn* conn, std::string* error) {
    if (!exec(conn, "BEGIN", error)) return false;
    if (!prepareInTransaction(conn, error)) {
        // Uses run rather than exec so that `error` keeps the cause of the failure, and leaves the
        // connection outside any transaction.
        run(conn, "ROLLBACK");
        return false;
    }
    return exec(conn, "COMMIT", error);
}
