#pragma once
// The tables both stores create, written once. The profile columns carry a "p_" prefix
// because "MD5" next to lower-case names would confuse hand-written queries.
#include <string>

// "p_MD5, p_access, ..., p_version" in profileColumns() order.
std::string profileColumnList(const std::string& tablePrefix = "");
std::string profileColumnName(const std::string& member);

// Column types differ between the databases; the shape does not.
struct SchemaDialect {
    const char* idColumn;       // an auto-numbered primary key
    const char* integerType;
};
std::string uploadsTable(const SchemaDialect& dialect);
std::string recordsTable(const SchemaDialect& dialect);
// The unique constraints that make "exactly once" hold, and the index the scan joins by.
extern const char* const kUploadsKeyIndex;
extern const char* const kRecordsKeyIndex;
extern const char* const kRecordsUploadIndex;
// Every upload with its records, in the order of StoredRow: u.id, u.received_at, the profile,
// r.queue, r.position, r.record, and whether the record is an earlier copy.
std::string scanQuery();
