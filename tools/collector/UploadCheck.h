#pragma once
// Reading and checking one upload document before anything of it is stored.
#include <string>
#include <utility>
#include <vector>

#include "tools/collector/CollectorConfig.h"

struct UploadQueue {
    std::string name;                  // "game_start", "levels_info", ...
    std::vector<std::string> records;  // each record as compact JSON, in the order sent
};

struct CheckedUpload {
    // The profile members in the fixed column order of profileColumns().
    std::vector<std::string> profile;
    std::vector<UploadQueue> queues;   // in ascending name order, as the document lists them
    std::string value(const std::string& column) const;
};

enum class UploadVerdict { Accepted, Malformed, BadSignature };

// The 23 profile members, "MD5" first, in ascending byte order like the document.
const std::vector<std::string>& profileColumns();
// One member of a profile held in profileColumns() order; "" when there is no such member.
std::string profileValue(const std::vector<std::string>& profile, const std::string& column);
// The queues the game keeps; anything else in POST_DATA makes the document malformed.
const std::vector<std::string>& queueNames();

UploadVerdict checkUpload(const std::string& body, const CollectorConfig& config,
                          CheckedUpload& upload, std::string* reason);

// The signature the game computes for a profile.
std::string expectedSignature(const std::string& deviceId, const std::string& deviceTime,
                              const std::string& appName, const CollectorConfig& config);
