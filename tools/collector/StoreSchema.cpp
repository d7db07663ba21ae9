/*
 * Builds the SQL text for the tables, the indexes and the full scan. Functions that depend on the
 * database take a SchemaDialect and join its types and casts into fixed text, so both databases
 * get the same columns. Profile columns come from profileColumns(), which keeps table and scan in
 * one order. Nothing is executed here: the caller runs uploadsTable before recordsTable, which
 * refers to it, and the indexes after both.
 */
#include "tools/collector/StoreSchema.h"

#include "tools/collector/UploadCheck.h"

// SQLite numbers the rows itself only when the type is spelled exactly INTEGER PRIMARY KEY.
const SchemaDialect kSqliteDialect = {"INTEGER PRIMARY KEY", "INTEGER", "TEXT", false};
// jsonb keeps the value and not the text, so spacing and member order can differ when a record is
// read back.
const SchemaDialect kPostgresDialect = {"BIGSERIAL PRIMARY KEY", "BIGINT", "JSONB", true};

std::string profileColumnName(const std::string& member) { return "p_" + member; }

// The prefix goes before each column: "u." gives "u.p_MD5, u.p_access" and so on.
std::string profileColumnList(const std::string& tablePrefix) {
    std::string out;
    for (const std::string& member : profileColumns()) {
        if (!out.empty()) out += ", ";
        out += tablePrefix + profileColumnName(member);
    }
    return out;
}

std::string uploadsTable(const SchemaDialect& dialect) {
    std::string sql = std::string("CREATE TABLE IF NOT EXISTS uploads (id ") + dialect.idColumn +
                      ", received_at " + dialect.integerType + " NOT NULL";
    for (const std::string& member : profileColumns()) sql += ", " + profileColumnName(member) + " TEXT NOT NULL";
    // upload_key is empty only for rows stored before uploads had keys (see the SQLite
    // migration); installation only until a migration filled it.
    return sql + ", upload_key TEXT, installation TEXT)";
}

std::string recordsTable(const SchemaDialect& dialect) {
    return std::string("CREATE TABLE IF NOT EXISTS records (id ") + dialect.idColumn + ", upload_id " +
           dialect.integerType + " NOT NULL REFERENCES uploads(id), queue TEXT NOT NULL, position " +
           dialect.integerType + " NOT NULL, record " + dialect.recordType +
           " NOT NULL, record_key TEXT, installation TEXT, record_time " + dialect.integerType + ", aside TEXT)";
}

std::string installationsTable(const SchemaDialect& dialect) {
    return std::string("CREATE TABLE IF NOT EXISTS installations (installation TEXT PRIMARY KEY, first_seen ") +
           dialect.integerType + " NOT NULL, first_upload_at " + dialect.integerType + " NOT NULL)";
}

// The primary key allows one row per day and reason, so a repeated refusal has to raise `uploads`
// instead of adding a row.
std::string refusalsTable(const SchemaDialect& dialect) {
    return std::string("CREATE TABLE IF NOT EXISTS refusals (day ") + dialect.integerType +
           " NOT NULL, reason TEXT NOT NULL, uploads " + dialect.integerType + " NOT NULL, PRIMARY KEY (day, reason))";
}

// The list ends with a null pointer, which a caller's loop must stop at. Both databases let a
// unique index hold many nulls, so rows without an upload_key can stand side by side while a
// repeated key is rejected.
const char* const* storeIndexes() {
    static const char* const indexes[] = {
        "CREATE UNIQUE INDEX IF NOT EXISTS uploads_by_key ON uploads (upload_key)",
        "CREATE INDEX IF NOT EXISTS records_by_upload ON records (upload_id)",
        "CREATE INDEX IF NOT EXISTS records_by_queue_time ON records (queue, record_time)",
        "CREATE INDEX IF NOT EXISTS uploads_by_installation ON uploads (installation, id)",
        nullptr,
    };
    return indexes;
}

std::string recordNumber(const SchemaDialect& dialect, const std::string& member) {
    // The member names are ours (the report's), never text from an upload.
    if (dialect.postgres) return "(record->>'" + member + "')::bigint";
    // SQLite's CAST turns text that is no number into 0, where the PostgreSQL cast above raises an
    // error.
    return "CAST(json_extract(record, '$." + member + "') AS INTEGER)";
}

std::string scanQuery(const SchemaDialect& dialect) {
    return "SELECT u.id, u.received_at, " + profileColumnList("u.") + ", r.queue, r.position, r.record" +
           (dialect.postgres ? "::text" : "") +
           ", (r.id IS NOT NULL AND (r.record_key IS NULL OR r.aside = 'earlier_copy')), r.aside "
           "FROM uploads u LEFT JOIN records r ON r.upload_id = u.id ORDER BY u.id, r.queue, r.position, r.id";
}
