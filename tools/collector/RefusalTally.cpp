/*
 * Refusals gather in a map under a lock, and flush() swaps the map out so that the database write
 * runs without it and count() never waits on the store. Counts whose write failed are merged back
 * for the next flush.
 */
#include "tools/collector/RefusalTally.h"

namespace refusal {
const char* const kQueueTooLong = "queue_too_long";
const char* const kOverUploads = "over_upload_limit";
const char* const kOverRecords = "over_record_limit";
}  // namespace refusal

void RefusalTally::count(const char* reason, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[{now / 86400, reason}];
}

bool RefusalTally::flush(RecordStore& store, std::string* error) {
    std::map<std::pair<int64_t, std::string>, int64_t> taken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        taken.swap(counts_);
    }
    if (taken.empty()) return true;
    std::vector<RefusalCount> counts;
    for (const auto& [key, uploads] : taken) counts.push_back({key.first, key.second, uploads});
    if (store.addRefusals(counts, error)) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    // Adds rather than assigns, because count() may have entered the same day and reason while the
    // write ran.
    for (const auto& [key, uploads] : taken) counts_[key] += uploads;
    return false;
}
