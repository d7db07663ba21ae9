/*
 * Works out what is stored beside a record: its key, its time and the reason it is set aside. A
 * new upload goes through recordRows first and then, once the store knows whether the installation
 * is new, through setAsideBeforeFirstSeen, which marks the rows in place. Rows already stored go
 * through OlderRows, where addUpload fills two maps that record then reads. Both paths share the
 * same two helpers, so "first seen" means the same in each.
 */
#include "tools/collector/StoreRows.h"

#include <algorithm>

#include "game/progress/JsonText.h"
#include "tools/collector/RecordIdentity.h"
#include "tools/collector/RecordRules.h"

namespace {

// Takes the earlier of the two clocks: device time 900 with receipt at 1000 gives 900, device time
// 1200 gives 1000. A device time that is not a canonical number leaves the receipt time.
int64_t firstSeenFromProfile(const std::vector<std::string>& profile, int64_t receivedAt) {
    int64_t deviceTime = 0;
    if (!canonicalNumber(profileValue(profile, "post_device_time"), deviceTime)) return receivedAt;
    return std::min(deviceTime, receivedAt);
}

// An installation's first upload is exempt, since it naturally brings records made before it was
// sent. The comparison is strict: a record exactly kFirstSeenSlackSeconds before firstSeen still
// passes.
bool beforeFirstSeen(bool firstUpload, bool hasTime, int64_t time, int64_t firstSeen) {
    return !firstUpload && hasTime && time < firstSeen - kFirstSeenSlackSeconds;
}

}  // namespace

int64_t firstSeenOf(const CheckedUpload& upload, int64_t receivedAt) {
    return firstSeenFromProfile(upload.profile, receivedAt);
}

std::vector<RecordRow> recordRows(const CheckedUpload& upload) {
    std::vector<RecordRow> rows;
    rows.reserve(upload.recordCount());
    const RecordKeys keys(installationOf(upload.profile));
    for (const UploadQueue& queue : upload.queues) {
        for (std::size_t i = 0; i < queue.records.size(); ++i) {
            const QueueRecord& record = queue.records[i];
            RecordRow row;
            // The row points into the upload instead of copying, so the upload must outlive the
            // rows and its queues must not change meanwhile.
            row.queue = &queue.name;
            row.position = static_cast<int64_t>(i);
            row.json = &record.json;
            row.key = keys.key(queue.name, record.json);
            row.hasTime = record.verdict.hasTime;
            row.time = record.verdict.time;
            row.aside = record.verdict.aside;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

void setAsideBeforeFirstSeen(std::vector<RecordRow>& rows, bool firstUpload, int64_t firstSeen) {
    for (RecordRow& row : rows) {
        // A reason already given by judgeRecord is kept; only rows still in order can be marked
        // here.
        if (row.aside.empty() && beforeFirstSeen(firstUpload, row.hasTime, row.time, firstSeen)) {
            row.aside = aside::kBeforeFirstSeen;
        }
    }
}

std::string OlderRows::addUpload(int64_t id, int64_t receivedAt, const std::vector<std::string>& profile) {
    std::string key = installationKey(profile);
    uploadInstallation_[id] = key;
    // try_emplace leaves an existing entry alone, so the first upload fed for a key fixes its
    // firstSeen. That is why ids must come in ascending order: uploads 3 and 8 of one installation
    // leave firstUploadId at 3.
    auto [it, added] = installations_.try_emplace(key);
    if (added) it->second = {id, firstSeenFromProfile(profile, receivedAt), receivedAt};
    return key;
}

OlderRows::Columns OlderRows::record(int64_t uploadId, const std::string& queue, const std::string& json,
                                     bool hasKey) const {
    Columns out;
    auto upload = uploadInstallation_.find(uploadId);
    if (upload != uploadInstallation_.end()) out.installation = upload->second;
    const ParsedJson parsed = parseJson(json);
    if (!parsed || !parsed.value.isObject()) {
        out.aside = aside::kMembers;
        return out;
    }
    const RecordVerdict verdict = judgeRecord(queue, parsed.value, now_);
    out.hasTime = verdict.hasTime;
    out.time = verdict.time;
    out.aside = verdict.aside;
    // For a record that parsed, a missing key outranks the verdict of judgeRecord, while the time
    // found above is kept.
    if (!hasKey) {
        out.aside = aside::kEarlierCopy;
    } else if (out.aside.empty()) {
        auto installation = installations_.find(out.installation);
        if (installation != installations_.end() &&
            beforeFirstSeen(installation->second.firstUploadId == uploadId, out.hasTime, out.time,
                            installation->second.firstSeen)) {
            out.aside = aside::kBeforeFirstSeen;
        }
    }
    return out;
}
