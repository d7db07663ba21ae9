#pragma once
// The collector's SQLite file: one row per accepted upload (the device profile) and one row
// per record it carried. Every statement is prepared with bound parameters; nothing that
// came over the network is ever spliced into SQL text.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tools/collector/UploadCheck.h"

struct sqlite3;

class RecordStore {
public:
    RecordStore() = default;
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Opens (creating when missing) and makes sure the tables exist.
    bool open(const std::string& path, std::string* error);

    // One transaction: the profile and all records, or nothing. True only after COMMIT
    // succeeded; *uploadId is the new upload's row id.
    bool store(const CheckedUpload& upload, int64_t receivedAt, int64_t* uploadId, std::string* error);

    // Readable lines: one per upload, then one per record under it.
    bool describe(std::vector<std::string>& lines, std::string* error);

private:
    bool exec(const char* sql, std::string* error);
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};
