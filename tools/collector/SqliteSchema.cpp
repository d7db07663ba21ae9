#include "tools/collector/SqliteSchema.h"

#include <chrono>
#include <set>
#include <vector>

#include "tools/collector/RecordIdentity.h"
#include "tools/collector/SqliteSupport.h"
#include "tools/collector/StoreRows.h"
#include "tools/collector/StoreSchema.h"

using sqlite_support::exec;
using sqlite_support::Statement;

const char* const kSqliteRecordIdentity = "(installation, coalesce(record_time, -1), record_key)";

namespace {

bool hasColumn(sqlite3* db, const char* table, const char* column) {
    Statement info;
    if (!info.prepare(db, std::string("PRAGMA table_info(") + table + ")")) return false;
    while (sqlite3_step(info.stmt) == SQLITE_ROW) {
        if (info.text(1) == column) return true;
    }
    return false;
}

bool fail(sqlite3* db, std::string* error) {
    if (error) *error = sqlite3_errmsg(db);
    return false;
}

// Files from before records had identities hold the same record as often as the game sent
// it. Each upload and record gets its key now; of several copies only the first does, so the
// unique index can stand and the copies stay visible (query) without being counted (report).
bool addKeysToOlderFile(sqlite3* db, std::string* error) {
    if (!exec(db, "ALTER TABLE uploads ADD COLUMN upload_key TEXT", error) ||
        !exec(db, "ALTER TABLE records ADD COLUMN record_key TEXT", error)) {
        return false;
    }
    std::set<std::string> seen;
    Statement uploads, setUpload;
    if (!uploads.prepare(db, "SELECT id, " + profileColumnList() + " FROM uploads ORDER BY id") ||
        !setUpload.prepare(db, "UPDATE uploads SET upload_key = ? WHERE id = ?")) {
        return fail(db, error);
    }
    const int profileSize = static_cast<int>(profileColumns().size());
    while (sqlite3_step(uploads.stmt) == SQLITE_ROW) {
        std::vector<std::string> profile;
        for (int i = 0; i < profileSize; ++i) profile.push_back(uploads.text(1 + i));
        std::string key = uploadKey(profile);
        if (!seen.insert(key).second) continue;
        sqlite3_reset(setUpload.stmt);
        setUpload.bind(1, key);
        setUpload.bind(2, uploads.integer(0));
        if (sqlite3_step(setUpload.stmt) != SQLITE_DONE) return fail(db, error);
    }

    seen.clear();
    Statement records, setRecord;
    if (!records.prepare(db, "SELECT r.id, r.queue, r.record, " + profileColumnList("u.") +
                                 " FROM records r JOIN uploads u ON u.id = r.upload_id ORDER BY r.id") ||
        !setRecord.prepare(db, "UPDATE records SET record_key = ? WHERE id = ?")) {
        return fail(db, error);
    }
    while (sqlite3_step(records.stmt) == SQLITE_ROW) {
        std::vector<std::string> profile;
        for (int i = 0; i < profileSize; ++i) profile.push_back(records.text(3 + i));
        std::string key = recordKey(installationOf(profile), records.text(1), records.text(2));
        if (!seen.insert(key).second) continue;
        sqlite3_reset(setRecord.stmt);
        setRecord.bind(1, key);
        setRecord.bind(2, records.integer(0));
        if (sqlite3_step(setRecord.stmt) != SQLITE_DONE) return fail(db, error);
    }
    return true;
}

// Files from before records were checked against the game's shapes: every record gets its
// installation, its time and its verdict now, by the same rules as a new upload, so what an
// older collector let in is set aside the same way.
bool addCheckColumnsToOlderFile(sqlite3* db, std::string* error) {
    for (const char* sql : {"ALTER TABLE uploads ADD COLUMN installation TEXT",
                            "ALTER TABLE records ADD COLUMN installation TEXT",
                            "ALTER TABLE records ADD COLUMN record_time INTEGER",
                            "ALTER TABLE records ADD COLUMN aside TEXT"}) {
        if (!exec(db, sql, error)) return false;
    }
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    OlderRows older(now);
    Statement uploads, setUpload;
    if (!uploads.prepare(db, "SELECT id, received_at, " + profileColumnList() + " FROM uploads ORDER BY id") ||
        !setUpload.prepare(db, "UPDATE uploads SET installation = ? WHERE id = ?")) {
        return fail(db, error);
    }
    const int profileSize = static_cast<int>(profileColumns().size());
    while (sqlite3_step(uploads.stmt) == SQLITE_ROW) {
        std::vector<std::string> profile;
        for (int i = 0; i < profileSize; ++i) profile.push_back(uploads.text(2 + i));
        sqlite3_reset(setUpload.stmt);
        setUpload.bind(1, older.addUpload(uploads.integer(0), uploads.integer(1), profile));
        setUpload.bind(2, uploads.integer(0));
        if (sqlite3_step(setUpload.stmt) != SQLITE_DONE) return fail(db, error);
    }
    Statement records, setRecord;
    if (!records.prepare(db, "SELECT id, upload_id, queue, record, record_key IS NOT NULL FROM records ORDER BY id") ||
        !setRecord.prepare(db, "UPDATE records SET installation = ?, record_time = ?, aside = ? WHERE id = ?")) {
        return fail(db, error);
    }
    while (sqlite3_step(records.stmt) == SQLITE_ROW) {
        const OlderRows::Columns columns =
            older.record(records.integer(1), records.text(2), records.text(3), records.integer(4) != 0);
        sqlite3_reset(setRecord.stmt);
        setRecord.bind(1, columns.installation);
        if (columns.hasTime) setRecord.bind(2, columns.time);
        else sqlite3_bind_null(setRecord.stmt, 2);
        if (!columns.aside.empty()) setRecord.bind(3, columns.aside);
        else sqlite3_bind_null(setRecord.stmt, 3);
        setRecord.bind(4, records.integer(0));
        if (sqlite3_step(setRecord.stmt) != SQLITE_DONE) return fail(db, error);
    }
    Statement addInstallation;
    if (!exec(db, installationsTable(kSqliteDialect), error)) return false;
    if (!addInstallation.prepare(db, "INSERT INTO installations (installation, first_seen, first_upload_at) "
                                     "VALUES (?, ?, ?)")) {
        return fail(db, error);
    }
    for (const auto& [key, installation] : older.installations()) {
        sqlite3_reset(addInstallation.stmt);
        addInstallation.bind(1, key);
        addInstallation.bind(2, installation.firstSeen);
        addInstallation.bind(3, installation.firstUploadAt);
        if (sqlite3_step(addInstallation.stmt) != SQLITE_DONE) return fail(db, error);
    }
    return true;
}

// Files from before the records' key was ordered by installation and time had it on the key
// alone, and an index by installation, which the ordered key now serves as well.
bool createIndexes(sqlite3* db, std::string* error) {
    for (const char* const* sql = storeIndexes(); *sql; ++sql) {
        if (!exec(db, *sql, error)) return false;
    }
    return exec(db, "DROP INDEX IF EXISTS records_by_key", error) &&
           exec(db, "DROP INDEX IF EXISTS records_by_installation", error) &&
           exec(db, std::string("CREATE UNIQUE INDEX IF NOT EXISTS records_by_identity ON records ") +
                        kSqliteRecordIdentity, error);
}

}  // namespace

bool prepareSqliteSchema(sqlite3* db, std::string* error) {
    // Readers (the report) never wait for the writer, nor it for them.
    if (!exec(db, "PRAGMA journal_mode=WAL", error)) return false;
    // An upload is answered "0" only after its commit reached the disk (the log is flushed at
    // every commit), so a crash of the process or of the machine loses no answered record.
    if (!exec(db, "PRAGMA synchronous=FULL", error)) return false;
    // The unique indexes are what every upload reads; keep far more of them than the default.
    if (!exec(db, "PRAGMA cache_size=-262144", error)) return false;
    // Two collectors opening one new file at once: the second waits, then finds it done.
    if (!exec(db, "BEGIN IMMEDIATE", error)) return false;
    bool ok = exec(db, uploadsTable(kSqliteDialect), error) && exec(db, recordsTable(kSqliteDialect), error) &&
              (hasColumn(db, "records", "record_key") || addKeysToOlderFile(db, error)) &&
              (hasColumn(db, "records", "aside") || addCheckColumnsToOlderFile(db, error)) &&
              exec(db, installationsTable(kSqliteDialect), error) && exec(db, refusalsTable(kSqliteDialect), error) &&
              createIndexes(db, error);
    if (!ok) {
        exec(db, "ROLLBACK", nullptr);
        return false;
    }
    return exec(db, "COMMIT", error);
}
