/*
 * Builds the SQL text for creating and reading the two tables. The profile part comes from
 * profileColumns() everywhere, so the table, the insert and the scan agree on names and order.
 */
#include "tools/collector/StoreSchema.h"

#include "tools/collector/UploadCheck.h"

std::string profileColumnName(const std::string& member) { return "p_" + member; }

// With the prefix "u." and the members MD5 and access this gives "u.p_MD5, u.p_access".
std::string profileColumnList(const std::string& tablePrefix) {
    std::string out;
    for (const std::string& member : profileColumns()) {
        if (!out.empty()) out += ", ";
        out += tablePrefix + profileColumnName(member);
    }
    return out;
}

// IF NOT EXISTS leaves an existing table untouched, so a change to the columns here does not reach
// files that already have it.
std::string uploadsTable(const SchemaDialect& dialect) {
    std::string sql = std::string("CREATE TABLE IF NOT EXISTS uploads (id ") + dialect.idColumn +
                      ", received_at " + dialect.integerType + " NOT NULL";
    for (const std::string& member : profileColumns()) sql += ", " + profileColumnName(member) + " TEXT NOT NULL";
    // Empty only for rows stored before uploads had keys (see the SQLite migration).
    return sql + ", upload_key TEXT)";
}

std::string recordsTable(const SchemaDialect& dialect) {
    return std::string("CREATE TABLE IF NOT EXISTS records (id ") + dialect.idColumn + ", upload_id " +
           dialect.integerType + " NOT NULL REFERENCES uploads(id), queue TEXT NOT NULL, position " +
           dialect.integerType + " NOT NULL, record TEXT NOT NULL, record_key TEXT)";
}

// The stores' ON CONFLICT clauses need these unique indexes. A unique index accepts many NULL
// keys, which lets earlier copies stay.
const char* const kUploadsKeyIndex = "CREATE UNIQUE INDEX IF NOT EXISTS uploads_by_key ON uploads (upload_key)";
const char* const kRecordsKeyIndex = "CREATE UNIQUE INDEX IF NOT EXISTS records_by_key ON records (record_key)";
const char* const kRecordsUploadIndex = "CREATE INDEX IF NOT EXISTS records_by_upload ON records (upload_id)";

std::string scanQuery() {
    // The LEFT JOIN keeps uploads without records. Readers take the columns by number, so their
    // order must not change alone; r.id settles equal positions.
    return "SELECT u.id, u.received_at, " + profileColumnList("u.") +
           ", r.queue, r.position, r.record, (r.id IS NOT NULL AND r.record_key IS NULL) "
           "FROM uploads u LEFT JOIN records r ON r.upload_id = u.id ORDER BY u.id, r.queue, r.position, r.id";
}
