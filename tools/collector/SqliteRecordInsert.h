#pragma once
// Writes one upload's records into SQLite, many rows a statement. A statement run once per
// record opened its table and indexes anew each time and copied every bound text: at a
// million records that was most of the writer's time beside the indexes' own work. Here a
// statement inserts up to kRowsPerStatement rows with their texts bound in place, and RETURNING
// names the rows that were new, so each queue's stored and set-aside counts stay exact.
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/collector/RecordStore.h"
#include "tools/collector/SqliteSupport.h"
#include "tools/collector/StoreRows.h"

class SqliteRecordInsert {
public:
    explicit SqliteRecordInsert(sqlite3* db) : db_(db) {}

    // Inserts `rows` (their texts must live until this returns) under `uploadId`, adding to
    // `outcome` each queue's records, stored and set aside. False on a database error.
    bool insert(const std::vector<RecordRow>& rows, int64_t uploadId, const std::string& installation,
                StoreOutcome& outcome);

private:
    sqlite_support::Statement* statementFor(std::size_t rows);
    bool insertChunk(const RecordRow* rows, std::size_t count, int64_t uploadId, const std::string& installation,
                     StoreOutcome& outcome);

    sqlite3* db_;
    // Prepared once per row count: a full chunk, and the few shorter tails uploads end with.
    std::map<std::size_t, std::unique_ptr<sqlite_support::Statement>> statements_;
};
