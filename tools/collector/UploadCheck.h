#pragma once
// Reading and checking one upload document before anything of it is stored.
#include <string>
#include <utility>
#include <vector>

#include "tools/collector/CollectorConfig.h"
#include "tools/collector/RecordRules.h"

struct QueueRecord {
    std::string json;       // the record as compact JSON (members in ascending order)
    RecordVerdict verdict;  // in order, or why it is set aside
};

struct UploadQueue {
    std::string name;                  // "game_start", "levels_info", ...
    std::vector<QueueRecord> records;  // in the order sent
};

struct CheckedUpload {
    // The profile members in the fixed column order of profileColumns().
    std::vector<std::string> profile;
    std::vector<UploadQueue> queues;   // in ascending name order, as the document lists them
    std::string value(const std::string& column) const;
    std::size_t recordCount() const;
};

enum class UploadVerdict {
    Accepted,      // possibly with records set aside (see QueueRecord::verdict)
    Malformed,
    BadSignature,
    QueueTooLong,  // signed, but a queue holds more records than the game keeps
};

// The most records the game keeps in one queue (lmDataVector::kMaxRecords): a longer queue
// was not written by the game.
constexpr std::size_t kMaxQueueRecords = 1000;

// The 23 profile members, "MD5" first, in ascending byte order like the document.
const std::vector<std::string>& profileColumns();
// One member of a profile held in profileColumns() order; "" when there is no such member.
std::string profileValue(const std::vector<std::string>& profile, const std::string& column);
// The queues the game keeps; anything else in POST_DATA makes the document malformed.
const std::vector<std::string>& queueNames();

// `now` is the server's clock, which record times are judged against.
UploadVerdict checkUpload(const std::string& body, const CollectorConfig& config, int64_t now,
                          CheckedUpload& upload, std::string* reason);

// The signature the game computes for a profile.
std::string expectedSignature(const std::string& deviceId, const std::string& deviceTime,
                              const std::string& appName, const CollectorConfig& config);
