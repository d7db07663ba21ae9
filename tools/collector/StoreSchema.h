#pragma once
// The tables both stores create, written once. The profile columns carry a "p_" prefix
// because "MD5" next to lower-case names would confuse hand-written queries.
#include <string>

// "p_MD5, p_access, ..., p_version" in profileColumns() order.
std::string profileColumnList(const std::string& tablePrefix = "");
std::string profileColumnName(const std::string& member);

// Column types and the few expressions that differ between the databases; the shape does not.
struct SchemaDialect {
    const char* idColumn;     // an auto-numbered primary key
    const char* integerType;
    const char* recordType;   // the record column: JSON text, or PostgreSQL's jsonb
    bool postgres;
};
extern const SchemaDialect kSqliteDialect;
extern const SchemaDialect kPostgresDialect;

std::string uploadsTable(const SchemaDialect& dialect);
std::string recordsTable(const SchemaDialect& dialect);
// One row per installation: when it was first seen (its device clock at its first upload,
// never later than the server's), and the server's time of that upload.
std::string installationsTable(const SchemaDialect& dialect);
// Uploads refused after their signature held (over a limit, a queue too long), counted per
// UTC day and reason: the report's ingestion warnings.
std::string refusalsTable(const SchemaDialect& dialect);
// The unique key of uploads and the indexes the scan, the report and hand-written queries read
// by. The records' unique key, which makes "exactly once" hold, is each store's own
// (SqliteSchema.h, PostgresSchema.cpp): it decides what every commit writes.
const char* const* storeIndexes();
// A member of the record as an integer, in the dialect's SQL ("level" -> the level number).
// Only for records in order (aside IS NULL), whose numbers were checked.
std::string recordNumber(const SchemaDialect& dialect, const std::string& member);
// Every upload with its records, in the order of StoredRow: u.id, u.received_at, the profile,
// r.queue, r.position, r.record, whether the record is an earlier copy, r.aside.
std::string scanQuery(const SchemaDialect& dialect);
