// The collector's check of an upload body, before anything of it is stored: any body is
// accepted or refused, with a reason for a refusal, and an accepted one has the profile's
// every column and only the game's queues, none longer than the game keeps. The server's
// clock is the time the seed bodies were sent.
#include "tools/fuzz/harnesses/Harness.h"

#include <algorithm>

#include "tools/collector/UploadCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CollectorConfig config = [] {
        CollectorConfig defaults;
        std::string error;
        loadCollectorConfig("", defaults, &error);
        return defaults;
    }();
    CheckedUpload upload;
    std::string reason;
    const int64_t now = 1798027200;
    const UploadVerdict verdict = checkUpload(harness::text(data, size), config, now, upload, &reason);
    if (verdict != UploadVerdict::Accepted) {
        if (reason.empty()) harness::broken("a refusal without a reason");
        return 0;
    }
    if (upload.profile.size() != profileColumns().size()) harness::broken("an accepted profile lacks columns");
    for (const UploadQueue& queue : upload.queues) {
        if (std::find(queueNames().begin(), queueNames().end(), queue.name) == queueNames().end())
            harness::broken("an accepted body carries a queue the game does not keep");
        if (queue.records.size() > kMaxQueueRecords) harness::broken("an accepted queue longer than the game keeps");
    }
    return 0;
}
