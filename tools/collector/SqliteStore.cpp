// The embedded store: one SQLite file. Writes are serialised here (SQLite has one writer at
// a time anyway); the report reads through a second connection and never holds them up.
#include <mutex>

#include "tools/collector/RecordIdentity.h"
#include "tools/collector/RecordStore.h"
#include "tools/collector/SqliteSchema.h"
#include "tools/collector/SqliteSupport.h"
#include "tools/collector/StoreSchema.h"

using sqlite_support::exec;
using sqlite_support::Statement;

namespace {

// Each connection has its own mutex: store() uses writer_ under writeMutex_, scan() uses reader_
// under readMutex_. Both are opened without SQLite's own locking, so a new method must take the
// mutex of the connection it touches.
class SqliteStore : public RecordStore {
public:
    ~SqliteStore() override {
        for (sqlite3* db : {writer_, reader_}) {
            if (db) sqlite3_close(db);
        }
    }

    // Must succeed before store() or scan() is called. On failure a handle may be left open or
    // null; the destructor copes with both.
    bool open(const std::string& path, std::string* error) {
        for (sqlite3** db : {&writer_, &reader_}) {
            if (sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                nullptr) != SQLITE_OK) {
                if (error) *error = *db ? sqlite3_errmsg(*db) : "cannot open database";
                return false;
            }
            // Another collector on the same file may hold the write lock for a moment.
            sqlite3_busy_timeout(*db, 5000);
        }
        return prepareSqliteSchema(writer_, error);
    }

    // One upload is one transaction. Read outcome only after a true return, as a failure can leave
    // it half counted.
    bool store(const CheckedUpload& upload, int64_t receivedAt, StoreOutcome& outcome, std::string* error) override {
        std::lock_guard<std::mutex> lock(writeMutex_);
        outcome = StoreOutcome();
        if (!exec(writer_, "BEGIN IMMEDIATE", error)) return false;
        if (!storeInTransaction(upload, receivedAt, outcome)) {
            // Taken before ROLLBACK, which would replace the message.
            if (error) *error = sqlite3_errmsg(writer_);
            exec(writer_, "ROLLBACK", nullptr);
            return false;
        }
        // An upload whose every record is stored already adds nothing, not even its profile.
        if (outcome.newUpload && outcome.records > 0 && outcome.newRecords == 0) {
            // The new uploads row is undone, so its id must not be reported. With 3 records sent
            // and all 3 known, the result is 3 records, 0 new. An upload without any records does
            // not come here and keeps its row.
            outcome = StoreOutcome{0, false, outcome.records, 0};
            return exec(writer_, "ROLLBACK", error);
        }
        if (!exec(writer_, "COMMIT", error)) {
            // A failed COMMIT can leave the transaction open, and the next BEGIN on this
            // connection would then fail.
            exec(writer_, "ROLLBACK", nullptr);
            return false;
        }
        return true;
    }

    // The mutex is held while the callback runs, so it must not call scan() again. It gets the
    // same StoredRow object each time and has to copy what it keeps. After a failure, rows already
    // handed out stay handed out.
    bool scan(const std::function<void(const StoredRow&)>& row, std::string* error) override {
        std::lock_guard<std::mutex> lock(readMutex_);
        Statement query;
        if (!query.prepare(reader_, scanQuery())) {
            if (error) *error = sqlite3_errmsg(reader_);
            return false;
        }
        const int profileSize = static_cast<int>(profileColumns().size());
        StoredRow out;
        int step;
        while ((step = sqlite3_step(query.stmt)) == SQLITE_ROW) {
            out.uploadId = query.integer(0);
            out.receivedAt = query.integer(1);
            out.profile.clear();
            for (int i = 0; i < profileSize; ++i) out.profile.push_back(query.text(2 + i));
            // Columns are read by their position in scanQuery(). With 3 profile columns, r is 5
            // and the earlier-copy flag is column 8.
            const int r = 2 + profileSize;
            // The queue column is NOT NULL in the table, so a null here means the join found no
            // record for this upload.
            out.hasRecord = !query.isNull(r);
            out.queue = query.text(r);
            out.position = query.integer(r + 1);
            out.record = query.text(r + 2);
            out.earlierCopy = query.integer(r + 3) != 0;
            row(out);
        }
        if (step != SQLITE_DONE) {
            if (error) *error = sqlite3_errmsg(reader_);
            return false;
        }
        return true;
    }

private:
    bool storeInTransaction(const CheckedUpload& upload, int64_t receivedAt, StoreOutcome& outcome) {
        const auto& columns = profileColumns();
        std::string sql = "INSERT INTO uploads (received_at, " + profileColumnList() + ", upload_key) VALUES (?";
        // The <= adds one placeholder for upload_key. With 3 profile columns, received_at is 1,
        // the profile 2 to 4 and the key 5.
        for (std::size_t i = 0; i <= columns.size(); ++i) sql += ", ?";
        sql += ") ON CONFLICT (upload_key) DO NOTHING";
        const std::string key = uploadKey(upload.profile);
        Statement insert;
        if (!insert.prepare(writer_, sql)) return false;
        insert.bind(1, receivedAt);
        for (std::size_t i = 0; i < columns.size(); ++i) insert.bind(static_cast<int>(i + 2), upload.profile[i]);
        insert.bind(static_cast<int>(columns.size() + 2), key);
        if (sqlite3_step(insert.stmt) != SQLITE_DONE) return false;
        // On a conflict the insert does nothing and counts 0 changes; the stored row keeps its
        // first received_at.
        outcome.newUpload = sqlite3_changes(writer_) == 1;
        if (outcome.newUpload) {
            outcome.uploadId = sqlite3_last_insert_rowid(writer_);
        } else {
            Statement find;
            // sqlite3_last_insert_rowid would still give the id of an earlier insert here.
            if (!find.prepare(writer_, "SELECT id FROM uploads WHERE upload_key = ?")) return false;
            find.bind(1, key);
            if (sqlite3_step(find.stmt) != SQLITE_ROW) return false;
            outcome.uploadId = find.integer(0);
        }

        Statement record;
        if (!record.prepare(writer_, "INSERT INTO records (upload_id, queue, position, record, record_key) "
                                     "VALUES (?, ?, ?, ?, ?) ON CONFLICT (record_key) DO NOTHING")) {
            return false;
        }
        const std::string installation = installationOf(upload.profile);
        for (const UploadQueue& queue : upload.queues) {
            for (std::size_t i = 0; i < queue.records.size(); ++i) {
                // SQLite refuses new bindings on a stepped statement until it is reset.
                sqlite3_reset(record.stmt);
                record.bind(1, outcome.uploadId);
                record.bind(2, queue.name);
                record.bind(3, static_cast<int64_t>(i));
                record.bind(4, queue.records[i]);
                record.bind(5, recordKey(installation, queue.name, queue.records[i]));
                if (sqlite3_step(record.stmt) != SQLITE_DONE) return false;
                outcome.records += 1;
                // Adds 1 or 0. Two equal records in one queue of the same upload count as 2
                // records, 1 new.
                outcome.newRecords += static_cast<std::size_t>(sqlite3_changes(writer_));
            }
        }
        return true;
    }

    std::mutex writeMutex_;
    std::mutex readMutex_;
    sqlite3* writer_ = nullptr;
    sqlite3* reader_ = nullptr;
};

}  // namespace

std::unique_ptr<RecordStore> openSqliteStore(const std::string& path, std::string* error) {
    auto store = std::make_unique<SqliteStore>();
    if (!store->open(path, error)) return nullptr;
    return store;
}
