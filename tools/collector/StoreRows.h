#pragma once
// What the columns of a stored record hold beyond the record itself, computed once for both
// stores: its key, its time, and whether it is set aside. Also what the same columns hold for
// rows an older collector stored, when a store brings its tables up to date.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/collector/UploadCheck.h"

struct RecordRow {
    const std::string* queue = nullptr;
    int64_t position = 0;
    const std::string* json = nullptr;
    std::string key;
    bool hasTime = false;
    int64_t time = 0;
    std::string aside;  // empty: in order
};

// When an installation is first seen: its device clock when it sent its first upload, but
// never later than the server's (a clock that runs ahead would otherwise put all its later
// records "before first seen" once it is set right).
int64_t firstSeenOf(const CheckedUpload& upload, int64_t receivedAt);

// The rows of an upload: keys and verdicts, computed before the store's transaction (they need
// nothing of the database), on the caller's thread.
std::vector<RecordRow> recordRows(const CheckedUpload& upload);
// Inside the transaction, once it is known whether this upload made its installation known:
// if not, a new record dated before `firstSeen` could not have come from the game, which sends
// every record it holds with every upload.
void setAsideBeforeFirstSeen(std::vector<RecordRow>& rows, bool firstUpload, int64_t firstSeen);

// The new columns for rows an older collector stored, fed in id order: every upload first
// (addUpload), then every record (record).
class OlderRows {
public:
    explicit OlderRows(int64_t now) : now_(now) {}

    // The upload's installation key.
    std::string addUpload(int64_t id, int64_t receivedAt, const std::vector<std::string>& profile);

    struct Columns {
        std::string installation;
        bool hasTime = false;
        int64_t time = 0;
        std::string aside;
    };
    // `hasKey` false: an earlier copy (see the SQLite migration to record keys).
    Columns record(int64_t uploadId, const std::string& queue, const std::string& json, bool hasKey) const;

    struct Installation {
        int64_t firstUploadId = 0;
        int64_t firstSeen = 0;
        int64_t firstUploadAt = 0;
    };
    const std::map<std::string, Installation>& installations() const { return installations_; }

private:
    int64_t now_;
    std::map<std::string, Installation> installations_;
    std::map<int64_t, std::string> uploadInstallation_;
};
