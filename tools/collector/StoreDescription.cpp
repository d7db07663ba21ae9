// The query command's text: what an operator reads to see what was stored.
#include "game/progress/JsonText.h"
#include "tools/collector/RecordStore.h"

namespace {

// The record as "key=value key=value", in the stored (ascending) order.
std::string readableRecord(const std::string& json) {
    // A parsed object such as {"id":"7","level":"3"} reads "id=7 level=3".
    const ParsedJson parsed = parseJson(json);
    // Text that is not a JSON object is shown as stored, so the operator still sees the content.
    if (!parsed || !parsed.value.isObject()) return json;
    const Json::Value& record = parsed.value;
    std::string out;
    for (const std::string& name : record.getMemberNames()) {
        if (!out.empty()) out += ' ';
        out += name + "=" + record[name].asString();
    }
    return out;
}

}  // namespace

bool describeStore(RecordStore& store, std::vector<std::string>& lines, std::string* error) {
    // 0 can stand for "no upload yet" because auto-numbered ids start at 1.
    int64_t current = 0;
    // An upload's heading is written when the id changes, so rows of one upload must arrive
    // together; scanQuery orders by u.id for this.
    return store.scan(
        [&](const StoredRow& row) {
            if (row.uploadId != current) {
                current = row.uploadId;
                std::string line = "upload " + std::to_string(row.uploadId) +
                                   " received_at=" + std::to_string(row.receivedAt);
                for (const char* name : {"device_id", "post_id", "appname", "os_version", "phone_model", "language",
                                         "country", "version"}) {
                    line += std::string(" ") + name + "=" + profileValue(row.profile, name);
                }
                lines.push_back(line);
            }
            // An upload without records still arrives as one row; it gets its heading and nothing
            // below it.
            if (!row.hasRecord) return;
            std::string note;
            // Tested before `aside`, because an earlier copy can carry a set-aside reason too and
            // should get just this note.
            if (row.earlierCopy) {
                note = " (an earlier copy)";
            } else if (!row.aside.empty()) {
                note = " (set aside: " + row.aside + ")";
            }
            lines.push_back("  " + row.queue + " #" + std::to_string(row.position) + ": " + readableRecord(row.record) +
                            note);
        },
        error);
}
