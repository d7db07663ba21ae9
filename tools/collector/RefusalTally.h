#pragma once
// Signed uploads refused (over a limit, a queue too long), counted in memory per UTC day and
// reason and written to the store now and then: a flood of refusals must not become a flood
// of writes. Any thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tools/collector/RecordStore.h"

namespace refusal {
extern const char* const kQueueTooLong;
extern const char* const kOverUploads;
extern const char* const kOverRecords;
}  // namespace refusal

class RefusalTally {
public:
    void count(const char* reason, int64_t now);
    // Writes what was counted since the last flush; on failure keeps it for the next one.
    bool flush(RecordStore& store, std::string* error);

private:
    std::mutex mutex_;
    std::map<std::pair<int64_t, std::string>, int64_t> counts_;
};
