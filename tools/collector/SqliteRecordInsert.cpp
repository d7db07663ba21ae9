/*
 * Stores an upload's rows with multi-row INSERTs and counts the new ones from what each statement
 * returns. insert first tallies the records per queue, then hands chunks to insertChunk, which
 * binds, runs and counts them. The tally must come first, because returned rows are matched by
 * name to the queue entries it made. No transaction is begun or undone here: after a false, the
 * rows and counts of earlier chunks remain for the caller to roll back.
 */
#include "tools/collector/SqliteRecordInsert.h"

#include <algorithm>

#include "tools/collector/SqliteSchema.h"

using sqlite_support::Statement;

namespace {

// 8 parameters a row: 256 rows stay far below SQLite's limit of 32,766 parameters, and a
// longer statement saves nothing measurable.
constexpr std::size_t kRowsPerStatement = 256;
// Must equal the placeholders per row in insertSql and the binds per row in insertChunk.
constexpr int kColumns = 8;

std::string insertSql(std::size_t rows) {
    std::string sql = "INSERT INTO records (upload_id, queue, position, record, record_key, installation, "
                      "record_time, aside) VALUES ";
    for (std::size_t i = 0; i < rows; ++i) sql += i == 0 ? "(?, ?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?, ?)";
    return sql + " ON CONFLICT " + kSqliteRecordIdentity + " DO NOTHING RETURNING queue, aside IS NOT NULL";
}

// The texts live in the caller's rows until the statement has run: no copy.
void bindInPlace(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

Statement* SqliteRecordInsert::statementFor(std::size_t rows) {
    // A failed prepare leaves the slot null, so the next call with this row count tries again.
    std::unique_ptr<Statement>& slot = statements_[rows];
    if (!slot) {
        auto statement = std::make_unique<Statement>();
        if (!statement->prepare(db_, insertSql(rows))) return nullptr;
        slot = std::move(statement);
    }
    return slot.get();
}

bool SqliteRecordInsert::insert(const std::vector<RecordRow>& rows, int64_t uploadId,
                                const std::string& installation, StoreOutcome& outcome) {
    for (const RecordRow& row : rows) {
        // A new entry starts whenever the queue's name changes, so a queue's rows must be
        // adjacent: A, A, B gives A two records and B one.
        if (outcome.queues.empty() || outcome.queues.back().queue != *row.queue) {
            outcome.queues.push_back(QueueOutcome{*row.queue});
        }
        ++outcome.queues.back().records;
        ++outcome.records;
    }
    for (std::size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
        // 600 rows go as 256, 256 and 88.
        const std::size_t count = std::min(kRowsPerStatement, rows.size() - first);
        if (!insertChunk(rows.data() + first, count, uploadId, installation, outcome)) return false;
    }
    return true;
}

bool SqliteRecordInsert::insertChunk(const RecordRow* rows, std::size_t count, int64_t uploadId,
                                     const std::string& installation, StoreOutcome& outcome) {
    Statement* statement = statementFor(count);
    if (!statement) return false;
    sqlite3_stmt* stmt = statement->stmt;
    for (std::size_t i = 0; i < count; ++i) {
        const RecordRow& row = rows[i];
        // SQLite numbers parameters from 1: the third row (i = 2) has base 16 and fills 17 to 24.
        const int base = static_cast<int>(i) * kColumns;
        sqlite3_bind_int64(stmt, base + 1, uploadId);
        bindInPlace(stmt, base + 2, *row.queue);
        sqlite3_bind_int64(stmt, base + 3, row.position);
        bindInPlace(stmt, base + 4, *row.json);
        bindInPlace(stmt, base + 5, row.key);
        bindInPlace(stmt, base + 6, installation);
        if (row.hasTime) sqlite3_bind_int64(stmt, base + 7, row.time);
        else sqlite3_bind_null(stmt, base + 7);
        // An empty verdict must become NULL, since RETURNING reports every non-NULL aside as set
        // aside.
        if (row.aside.empty()) sqlite3_bind_null(stmt, base + 8);
        else bindInPlace(stmt, base + 8, row.aside);
    }
    // One row back for each record that was new; a record stored before gives none.
    int step;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* queue = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const int queueBytes = sqlite3_column_bytes(stmt, 0);
        const bool aside = sqlite3_column_int(stmt, 1) != 0;
        for (QueueOutcome& q : outcome.queues) {
            if (q.queue.compare(0, q.queue.size(), queue, static_cast<std::size_t>(queueBytes)) != 0) continue;
            ++q.stored;
            if (aside) ++q.setAside;
            break;
        }
        ++outcome.newRecords;
        if (aside) ++outcome.newSetAside;
    }
    sqlite3_reset(stmt);
    // The texts were bound in place: let go of them before the rows do.
    sqlite3_clear_bindings(stmt);
    // Any result but SQLITE_DONE ended the loop early on an error.
    return step == SQLITE_DONE;
}
