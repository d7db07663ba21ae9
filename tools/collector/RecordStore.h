#pragma once
// Where accepted uploads go: one row per upload (its device profile) and one row per record.
// Two stores share this interface: a SQLite file on one machine and a PostgreSQL server that
// several collectors share. Both keep every record exactly once through unique constraints in
// the database itself, so the guarantee holds across processes and machines. Every statement
// binds its values as parameters; nothing that came over the network is spliced into SQL.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/collector/UploadCheck.h"

struct StoreOutcome {
    int64_t uploadId = 0;         // the upload row (new, or the earlier one of the same upload)
    bool newUpload = false;
    std::size_t records = 0;      // in the upload
    std::size_t newRecords = 0;   // stored now; the others were stored before
};

// One record with the upload that first brought it (or an upload that brought none).
struct StoredRow {
    int64_t uploadId = 0;
    int64_t receivedAt = 0;
    std::vector<std::string> profile;  // in profileColumns() order
    bool hasRecord = false;
    std::string queue;
    int64_t position = 0;
    std::string record;                // compact JSON
    // A second copy stored by a collector from before records had an identity; kept, but
    // not counted.
    bool earlierCopy = false;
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
};

// "--db FILE" or "--postgres URL". Null with the reason in *error.
std::unique_ptr<RecordStore> openSqliteStore(const std::string& path, std::string* error);
std::unique_ptr<RecordStore> openPostgresStore(const std::string& url, int connections, std::string* error);

// Readable lines (the query command): one per upload, then one per record under it.
bool describeStore(RecordStore& store, std::vector<std::string>& lines, std::string* error);
