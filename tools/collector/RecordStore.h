#pragma once
// Where accepted uploads go: one row per upload (its device profile) and one row per record.
// Two stores share this interface: a SQLite file on one machine and a PostgreSQL server that
// several collectors share. Both keep every record exactly once through unique constraints in
// the database itself, so the guarantee holds across processes and machines. Every statement
// binds its values as parameters; nothing that came over the network is spliced into SQL.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/collector/StoreSchema.h"
#include "tools/collector/UploadCheck.h"

// What storing did with one queue of an upload.
struct QueueOutcome {
    std::string queue;
    std::size_t records = 0;   // in the upload
    std::size_t stored = 0;    // new rows: the others were stored before
    std::size_t setAside = 0;  // of the new rows, those set aside (RecordRules.h)
};

struct StoreOutcome {
    int64_t uploadId = 0;         // the upload row (new, or the earlier one of the same upload)
    bool newUpload = false;
    std::size_t records = 0;      // in the upload
    std::size_t newRecords = 0;   // stored now (in order or set aside); the others were stored before
    std::size_t newSetAside = 0;  // of those, set aside
    std::vector<QueueOutcome> queues;
};

// One record with the upload that first brought it (or an upload that brought none).
struct StoredRow {
    int64_t uploadId = 0;
    int64_t receivedAt = 0;
    std::vector<std::string> profile;  // in profileColumns() order
    bool hasRecord = false;
    std::string queue;
    int64_t position = 0;
    std::string record;                // JSON
    // A second copy stored by a collector from before records had an identity; kept, but
    // not counted.
    bool earlierCopy = false;
    std::string aside;                 // why the record is set aside; empty when in order
};

// One row of a query's result, every value as text (integers in decimal).
struct SqlRow {
    std::vector<std::string> values;
    std::vector<bool> nulls;
    int64_t integer(std::size_t column) const;
    bool isNull(std::size_t column) const { return nulls[column]; }
};

// Uploads refused on one UTC day (days since the epoch) for one reason.
struct RefusalCount {
    int64_t day = 0;
    std::string reason;
    int64_t uploads = 0;
};

class RecordStore {
public:
    virtual ~RecordStore() = default;

    // One transaction: what is new of the upload, or nothing. True only after it committed
    // (also when nothing was new: the upload is then already stored, and may be confirmed).
    virtual bool store(const CheckedUpload& upload, int64_t receivedAt, StoreOutcome& outcome,
                       std::string* error) = 0;

    // Every upload with its records, by upload id, then queue and position. Rows are handed
    // over one at a time, so a large collection is never held in memory whole.
    virtual bool scan(const std::function<void(const StoredRow&)>& row, std::string* error) = 0;

    // A read-only query of ours (the report's), its integer parameters written $1, $2, ...
    // in the SQL; rows are handed over one at a time.
    virtual bool select(const std::string& sql, const std::vector<int64_t>& parameters,
                        const std::function<void(const SqlRow&)>& row, std::string* error) = 0;

    // Adds to the refusal counts (one transaction).
    virtual bool addRefusals(const std::vector<RefusalCount>& counts, std::string* error) = 0;

    // True when the database answers a query now (readiness).
    virtual bool ping(std::string* error) = 0;

    virtual const SchemaDialect& dialect() const = 0;

    // Failed database statements and the attempts made again after them (a new connection,
    // a transaction the server undid), since the store was opened: for /metrics.
    uint64_t databaseErrors() const { return errors_; }
    uint64_t databaseRetries() const { return retries_; }

protected:
    void countError() { ++errors_; }
    void countRetry() { ++retries_; }

private:
    std::atomic<uint64_t> errors_{0};
    std::atomic<uint64_t> retries_{0};
};

// "--db FILE" or "--postgres URL". Null with the reason in *error.
std::unique_ptr<RecordStore> openSqliteStore(const std::string& path, std::string* error);
std::unique_ptr<RecordStore> openPostgresStore(const std::string& url, int connections, std::string* error);

// Readable lines (the query command): one per upload, then one per record under it.
bool describeStore(RecordStore& store, std::vector<std::string>& lines, std::string* error);
