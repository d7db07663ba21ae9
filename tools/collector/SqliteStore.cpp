// The embedded store: one SQLite file. SQLite has one writer at a time, and a commit costs a
// flush of the log to the disk whatever it holds, so uploads that arrive together are written
// together: the store's own writer thread takes every upload waiting, stores each under its own
// savepoint (one upload's failure or "nothing new" undoes only its own rows) and commits them
// at once. A second thread flushes the log of what was committed (SqliteLogFlush.h) while the
// writer goes on with the next uploads; each caller is woken only after its commit is on the
// disk. An idle collector commits an upload as soon as it comes; a busy one, the many that came
// while the last commit was written. The report reads through a second connection and never
// holds the writer up.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "tools/collector/RecordIdentity.h"
#include "tools/collector/RecordStore.h"
#include "tools/collector/SqliteCheckpointer.h"
#include "tools/collector/SqliteLogFlush.h"
#include "tools/collector/SqliteRecordInsert.h"
#include "tools/collector/SqliteSchema.h"
#include "tools/collector/SqliteSupport.h"
#include "tools/collector/StoreRows.h"
#include "tools/collector/StoreSchema.h"

using sqlite_support::exec;
using sqlite_support::Statement;

namespace {

// Enough uploads for one commit to cost little per record (the indexes' pages are written once
// per commit, however many of their entries changed: 9,000 records a commit store at half the
// rate of 100,000), few enough that the first of them is not kept waiting long for the last.
constexpr std::size_t kMostRecordsPerCommit = 50000;

// The log is copied into the file once it holds 40 MB (SQLite's default is 4): index pages
// that many commits change are copied once per checkpoint, not once per few commits.
constexpr int kCheckpointFrames = 10000;

struct Pending {
    // Keys and verdicts on the caller's thread: the writer only writes.
    Pending(const CheckedUpload& u, int64_t at, StoreOutcome& o, std::string* e)
        : upload(&u), rows(recordRows(u)), receivedAt(at), outcome(&o), error(e) {}
    const CheckedUpload* upload;
    std::vector<RecordRow> rows;
    int64_t receivedAt;
    StoreOutcome* outcome;
    std::string* error;
    bool done = false;  // under the queue's mutex
    bool ok = false;
    std::condition_variable finished;
};

class SqliteStore : public RecordStore {
public:
    ~SqliteStore() override {
        if (writerThread_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(queueMutex_);
                stopping_ = true;
            }
            work_.notify_one();
            writerThread_.join();  // hands its last batch to the flusher, then tells it it is done
            flushThread_.join();
        }
        checkpointer_.reset();
        records_.reset();
        statements_.reset();
        for (sqlite3* db : {writer_, reader_}) {
            if (db) sqlite3_close(db);
        }
    }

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
        if (!prepareSqliteSchema(writer_, error)) return false;
        // The writer's commits leave the log's flush to the flushing thread, which answers no
        // upload before it: "0" still means on the disk (SqliteLogFlush.h). SQLite still
        // flushes the log itself before each checkpoint and when it starts the log over.
        if (!exec(writer_, "PRAGMA synchronous=NORMAL", error)) return false;
        // Each upload's savepoint keeps the pages it changes a second time, and with many
        // uploads a commit that is every shared index tail, a few MB a commit. On disk that
        // was a temporary file written as much as the log and deleted at every commit; a
        // copy in memory is what the savepoint needs, and nothing of it must survive a crash.
        if (!exec(writer_, "PRAGMA temp_store=MEMORY", error)) return false;
        log_ = std::make_unique<SqliteLogFlush>(path);
        statements_ = std::make_unique<Statements>();
        records_ = std::make_unique<SqliteRecordInsert>(writer_);
        if (!statements_->prepare(writer_)) {
            if (error) *error = sqlite3_errmsg(writer_);
            return false;
        }
        checkpointer_ = std::make_unique<SqliteCheckpointer>();
        if (!checkpointer_->start(path, writer_, kCheckpointFrames, error)) return false;
        flushThread_ = std::thread([this] { flushWhatWasCommitted(); });
        writerThread_ = std::thread([this] { writeWhatWaits(); });
        return true;
    }

    bool store(const CheckedUpload& upload, int64_t receivedAt, StoreOutcome& outcome, std::string* error) override {
        Pending mine(upload, receivedAt, outcome, error);
        std::unique_lock<std::mutex> lock(queueMutex_);
        waiting_.push_back(&mine);
        work_.notify_one();
        mine.finished.wait(lock, [&] { return mine.done; });
        return mine.ok;
    }

    bool scan(const std::function<void(const StoredRow&)>& row, std::string* error) override {
        std::lock_guard<std::mutex> lock(readMutex_);
        Statement query;
        if (!query.prepare(reader_, scanQuery(kSqliteDialect))) return readFailed(error);
        const int profileSize = static_cast<int>(profileColumns().size());
        StoredRow out;
        int step;
        while ((step = sqlite3_step(query.stmt)) == SQLITE_ROW) {
            out.uploadId = query.integer(0);
            out.receivedAt = query.integer(1);
            out.profile.clear();
            for (int i = 0; i < profileSize; ++i) out.profile.push_back(query.text(2 + i));
            const int r = 2 + profileSize;
            out.hasRecord = !query.isNull(r);
            out.queue = query.text(r);
            out.position = query.integer(r + 1);
            out.record = query.text(r + 2);
            out.earlierCopy = query.integer(r + 3) != 0;
            out.aside = query.text(r + 4);
            row(out);
        }
        return step == SQLITE_DONE || readFailed(error);
    }

    bool select(const std::string& sql, const std::vector<int64_t>& parameters,
                const std::function<void(const SqlRow&)>& row, std::string* error) override {
        std::lock_guard<std::mutex> lock(readMutex_);
        Statement query;
        if (!query.prepare(reader_, sql)) return readFailed(error);
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const std::string name = "$" + std::to_string(i + 1);
            const int index = sqlite3_bind_parameter_index(query.stmt, name.c_str());
            if (index > 0) query.bind(index, parameters[i]);
        }
        SqlRow out;
        int step;
        while ((step = sqlite3_step(query.stmt)) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(query.stmt);
            out.values.resize(static_cast<std::size_t>(columns));
            out.nulls.resize(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                out.nulls[static_cast<std::size_t>(c)] = query.isNull(c);
                out.values[static_cast<std::size_t>(c)] = query.text(c);
            }
            row(out);
        }
        return step == SQLITE_DONE || readFailed(error);
    }

    bool addRefusals(const std::vector<RefusalCount>& counts, std::string* error) override {
        std::lock_guard<std::mutex> lock(writerMutex_);
        if (!exec(writer_, "BEGIN IMMEDIATE", error)) return false;
        Statement add;
        bool ok = add.prepare(writer_, "INSERT INTO refusals (day, reason, uploads) VALUES (?, ?, ?) "
                                         "ON CONFLICT (day, reason) DO UPDATE SET uploads = uploads + excluded.uploads");
        for (std::size_t i = 0; ok && i < counts.size(); ++i) {
            sqlite3_reset(add.stmt);
            add.bind(1, counts[i].day);
            add.bind(2, counts[i].reason);
            add.bind(3, counts[i].uploads);
            ok = sqlite3_step(add.stmt) == SQLITE_DONE;
        }
        if (!ok) {
            if (error) *error = sqlite3_errmsg(writer_);
            exec(writer_, "ROLLBACK", nullptr);
            return false;
        }
        return exec(writer_, "COMMIT", error) && log_->flush(error);
    }

    bool ping(std::string* error) override {
        std::lock_guard<std::mutex> lock(readMutex_);
        Statement query;
        if (!query.prepare(reader_, "SELECT count(*) FROM installations WHERE 0") ||
            sqlite3_step(query.stmt) != SQLITE_ROW) {
            return readFailed(error);
        }
        return true;
    }

    const SchemaDialect& dialect() const override { return kSqliteDialect; }

private:
    // The statements every upload runs, prepared once for the writer's connection.
    struct Statements {
        Statement savepoint, release, rollbackTo, addInstallation, firstSeen, addUpload, findUpload;
        bool prepare(sqlite3* db) {
            std::string upload = "INSERT INTO uploads (received_at, " + profileColumnList() +
                                 ", upload_key, installation) VALUES (?";
            for (std::size_t i = 0; i <= profileColumns().size() + 1; ++i) upload += ", ?";
            upload += ") ON CONFLICT (upload_key) DO NOTHING";
            return savepoint.prepare(db, "SAVEPOINT upload") && release.prepare(db, "RELEASE upload") &&
                   rollbackTo.prepare(db, "ROLLBACK TO upload") &&
                   addInstallation.prepare(db, "INSERT INTO installations (installation, first_seen, first_upload_at) "
                                               "VALUES (?, ?, ?) ON CONFLICT (installation) DO NOTHING") &&
                   firstSeen.prepare(db, "SELECT first_seen FROM installations WHERE installation = ?") &&
                   addUpload.prepare(db, upload) &&
                   findUpload.prepare(db, "SELECT id FROM uploads WHERE upload_key = ?");
        }
    };

    static bool step(Statement& statement) {
        const int result = sqlite3_step(statement.stmt);
        sqlite3_reset(statement.stmt);
        return result == SQLITE_DONE;
    }

    bool readFailed(std::string* error) {
        countError();
        if (error) *error = sqlite3_errmsg(reader_);
        return false;
    }

    // The writer thread: one batch after another while uploads wait, so a commit starts the
    // moment the last one ended, with no thread to be woken to take it over.
    void writeWhatWaits() {
        std::unique_lock<std::mutex> lock(queueMutex_);
        for (;;) {
            work_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) break;  // stopping, and every upload handed on
            std::vector<Pending*> batch = takeBatch();
            lock.unlock();
            writeBatch(batch);
            lock.lock();
            committed_.insert(committed_.end(), batch.begin(), batch.end());
            flushWork_.notify_one();
        }
        writerDone_ = true;
        flushWork_.notify_one();
    }

    // The flushing thread: one flush covers every commit made before it began, however many
    // the writer made while the last flush took its time.
    void flushWhatWasCommitted() {
        std::unique_lock<std::mutex> lock(queueMutex_);
        for (;;) {
            flushWork_.wait(lock, [&] { return writerDone_ || !committed_.empty(); });
            if (committed_.empty()) return;  // the writer stopped, and every caller answered
            std::vector<Pending*> batch;
            batch.swap(committed_);
            lock.unlock();
            std::string error;
            const bool flushed = log_->flush(&error);
            if (!flushed) countError();
            lock.lock();
            // Under the lock: a caller's Pending (its stack) lives until it has seen `done`.
            for (Pending* p : batch) {
                // Committed but maybe not on the disk: answered as a failure, the game sends it
                // again and finds it stored.
                if (p->ok && !flushed) {
                    p->ok = false;
                    if (p->error) *p->error = error;
                }
                p->done = true;
                p->finished.notify_one();
            }
        }
    }

    std::vector<Pending*> takeBatch() {
        std::vector<Pending*> batch;
        std::size_t records = 0;
        while (!waiting_.empty() && (batch.empty() || records + waiting_.front()->upload->recordCount() <=
                                                          kMostRecordsPerCommit)) {
            records += waiting_.front()->upload->recordCount();
            batch.push_back(waiting_.front());
            waiting_.pop_front();
        }
        return batch;
    }

    void writeBatch(const std::vector<Pending*>& batch) {
        std::lock_guard<std::mutex> lock(writerMutex_);
        std::string error;
        bool began = exec(writer_, "BEGIN IMMEDIATE", &error);
        for (Pending* p : batch) {
            p->ok = began && storeUnderSavepoint(*p);
            if (!began && p->error) *p->error = error;
        }
        if (began && !exec(writer_, "COMMIT", &error)) {
            exec(writer_, "ROLLBACK", nullptr);
            for (Pending* p : batch) {
                p->ok = false;
                if (p->error) *p->error = error;
            }
        }
    }

    bool storeUnderSavepoint(Pending& p) {
        StoreOutcome& outcome = *p.outcome;
        outcome = StoreOutcome();
        Statements& s = *statements_;
        if (!step(s.savepoint)) return writeFailed(p);
        if (!storeInTransaction(*p.upload, p.rows, p.receivedAt, outcome)) {
            writeFailed(p);
            step(s.rollbackTo);
            step(s.release);
            outcome = StoreOutcome();
            return false;
        }
        // An upload whose every record is stored already adds nothing, not even its profile.
        if (outcome.newUpload && outcome.records > 0 && outcome.newRecords == 0) {
            outcome = StoreOutcome{0, false, outcome.records, 0, 0, std::move(outcome.queues)};
            step(s.rollbackTo);
        }
        return step(s.release) || writeFailed(p);
    }

    bool writeFailed(Pending& p) {
        countError();
        if (p.error) *p.error = sqlite3_errmsg(writer_);
        return false;
    }

    bool storeInTransaction(const CheckedUpload& upload, std::vector<RecordRow>& rows, int64_t receivedAt,
                            StoreOutcome& outcome) {
        Statements& s = *statements_;
        const std::string installation = installationKey(upload.profile);
        int64_t firstSeen = firstSeenOf(upload, receivedAt);
        s.addInstallation.bind(1, installation);
        s.addInstallation.bind(2, firstSeen);
        s.addInstallation.bind(3, receivedAt);
        if (!step(s.addInstallation)) return false;
        const bool firstUpload = sqlite3_changes(writer_) == 1;
        if (!firstUpload) {
            s.firstSeen.bind(1, installation);
            if (sqlite3_step(s.firstSeen.stmt) != SQLITE_ROW) return false;
            firstSeen = s.firstSeen.integer(0);
            sqlite3_reset(s.firstSeen.stmt);
        }

        const auto& columns = profileColumns();
        const std::string key = uploadKey(upload.profile);
        s.addUpload.bind(1, receivedAt);
        for (std::size_t i = 0; i < columns.size(); ++i) s.addUpload.bind(static_cast<int>(i + 2), upload.profile[i]);
        s.addUpload.bind(static_cast<int>(columns.size() + 2), key);
        s.addUpload.bind(static_cast<int>(columns.size() + 3), installation);
        if (!step(s.addUpload)) return false;
        outcome.newUpload = sqlite3_changes(writer_) == 1;
        if (outcome.newUpload) {
            outcome.uploadId = sqlite3_last_insert_rowid(writer_);
        } else {
            s.findUpload.bind(1, key);
            if (sqlite3_step(s.findUpload.stmt) != SQLITE_ROW) return false;
            outcome.uploadId = s.findUpload.integer(0);
            sqlite3_reset(s.findUpload.stmt);
        }

        setAsideBeforeFirstSeen(rows, firstUpload, firstSeen);
        return records_->insert(rows, outcome.uploadId, installation, outcome);
    }

    std::mutex queueMutex_;
    std::condition_variable work_;  // an upload waits, or the store closes
    std::deque<Pending*> waiting_;
    bool stopping_ = false;
    std::thread writerThread_;
    std::condition_variable flushWork_;  // a commit waits for its flush, or the writer stopped
    std::vector<Pending*> committed_;
    bool writerDone_ = false;
    std::thread flushThread_;
    std::unique_ptr<SqliteLogFlush> log_;
    // Held while the writer's connection is in use: a batch, or refusal counts between batches.
    std::mutex writerMutex_;
    std::mutex readMutex_;
    sqlite3* writer_ = nullptr;
    sqlite3* reader_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::unique_ptr<SqliteRecordInsert> records_;
    std::unique_ptr<SqliteCheckpointer> checkpointer_;
};

}  // namespace

std::unique_ptr<RecordStore> openSqliteStore(const std::string& path, std::string* error) {
    auto store = std::make_unique<SqliteStore>();
    if (!store->open(path, error)) return nullptr;
    return store;
}
