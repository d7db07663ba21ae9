#pragma once
// What the game writes in each queue, member by member, and how a record that the game could
// not have written is told apart. Anyone can sign an upload (the signing constant ships in
// every client), so a record is trusted only as far as it has the game's own shape: exactly
// the game's members, numbers in the game's ranges, times the device could have had. A record
// that fails is not dropped: it is stored "set aside" with its reason, counted in the report's
// ingestion warnings and left out of every chart.
#include <json/json.h>

#include <cstdint>
#include <string>

// Why a record was set aside; stored in records.aside (NULL for a record in order).
namespace aside {
extern const char* const kQueue;            // a queue the game never fills
extern const char* const kMembers;          // members missing or extra
extern const char* const kValue;            // a number malformed or outside the game's range
extern const char* const kAhead;            // a time more than a day ahead of the server
extern const char* const kBeforeFirstSeen;  // a time before its installation was first seen
extern const char* const kEarlierCopy;      // a second copy stored by a collector from before record keys
}  // namespace aside

// No device clock that runs the game reads earlier than this (2020-01-01 UTC): a time before
// it comes from a clock that was reset, or from a forger.
constexpr int64_t kEarliestRecordTime = 1577836800;
// How far ahead of the server's clock a device's clock may run before its records are set aside.
constexpr int64_t kMostAheadSeconds = 86400;
// A clock stepped back by a time service: a later record this much earlier than the
// installation's first upload is still believed.
constexpr int64_t kFirstSeenSlackSeconds = 3600;

struct RecordVerdict {
    std::string aside;     // empty: the record is in order
    bool hasTime = false;  // the record names a time (its launch, level end or use)
    int64_t time = 0;
};

// The verdict on one record of `queue` (a queue name the document may carry), for a server
// whose clock reads `now`.
RecordVerdict judgeRecord(const std::string& queue, const Json::Value& record, int64_t now);

// The time member that dates a record of this queue ("start_time", "end", "time"), or null.
const char* timeMemberOf(const std::string& queue);

// A number exactly as the game writes one (std::to_string): an optional "-", then "0" or
// digits without a leading zero, at most 18 of them.
bool canonicalNumber(const std::string& text, int64_t& out);
