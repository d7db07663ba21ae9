/*
 * Decides whether an upload body is accepted and turns it into a CheckedUpload. checkUpload parses
 * the body, checks its outer shape and profile, compares the signature, checks the queues' names
 * and lengths, and only then reads the records, which judgeRecord rates one by one. The first
 * failure ends the check with a verdict and, if asked for, a reason; `upload` may then hold just
 * part of the document. Profile values are kept by position, so profileColumns() is the order that
 * readers and writers of a profile share.
 */
#include "tools/collector/UploadCheck.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>

#include "game/progress/JsonText.h"
#include "game/progress/Md5.h"

namespace {

bool sameText(const std::string& a, const std::string& b) {
    // Signatures are compared without an early exit so the time taken says nothing about
    // how many leading digits of a forged one were right.
    if (a.size() != b.size()) return false;
    // Collects the differing bits of each pair of bytes, so it ends at 0 only if the texts are
    // equal.
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Well-formed UTF-8 without NUL: what both stores keep exactly as it came (a PostgreSQL text
// column takes nothing else), so an upload is either stored the same everywhere or refused.
bool isCleanText(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte tells the length: 0xe2 starts a character of 3 bytes. A byte from 0x80 to
        // 0xbf can only continue one, so it gets 0 and is refused.
        int length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 0;
        // The length test also keeps the loop below from reading past the end of a text cut off
        // inside a character.
        if (length == 0 || c > 0xf4 || i + static_cast<std::size_t>(length) > text.size()) return false;
        // The shift leaves the lead byte's own data bits: 0x1f, 0x0f or 0x07 for 2, 3 or 4 bytes.
        // For e2 82 ac the code starts at 0x2, becomes 0x82 and ends as 0x20ac.
        uint32_t code = c & (0x3f >> (length - 1));
        for (int k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xc0) != 0x80) return false;
            code = (code << 6) | (next & 0x3f);
        }
        static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses characters written longer than needed, such as c0 80 for 0, as well as the
        // surrogate range and codes beyond Unicode's last.
        if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

UploadVerdict malformed(std::string* reason, const std::string& why) {
    if (reason) *reason = why;
    return UploadVerdict::Malformed;
}

}  // namespace

// A profile is matched to this list by index and the table's columns are made from it, so changing
// the order or the names changes how stored profiles are read. Names are compared with case.
const std::vector<std::string>& profileColumns() {
    static const std::vector<std::string> columns = {
        "MD5", "access", "appname", "channel_id", "channel_type", "country", "device_id",
        "device_id_type", "idfa", "idfv", "imsi", "isdebug", "language", "operators", "os_type",
        "os_version", "phone_model", "post_device_time", "post_id", "resolution", "sdk_version",
        "time_zone", "version"};
    return columns;
}

const std::vector<std::string>& queueNames() {
    static const std::vector<std::string> names = {"coins_info", "game_start", "hero_info", "iap_info",
                                                   "items_info", "levels_info", "share_info"};
    return names;
}

// An unknown column and a profile of the wrong size both give empty text, which a caller cannot
// tell from a value that is empty. The size test also keeps the index in range.
std::string profileValue(const std::vector<std::string>& profile, const std::string& column) {
    const auto& columns = profileColumns();
    auto it = std::find(columns.begin(), columns.end(), column);
    if (it == columns.end() || profile.size() != columns.size()) return {};
    return profile[static_cast<std::size_t>(it - columns.begin())];
}

std::string CheckedUpload::value(const std::string& column) const { return profileValue(profile, column); }

// The underscore is fixed, while the other separators come from the configuration. With device
// "d1", time "100", app "demo", separator "|" and constant "K", the hashed text is
// "d1_100|demo|K".
std::string expectedSignature(const std::string& deviceId, const std::string& deviceTime,
                              const std::string& appName, const CollectorConfig& config) {
    return md5Hex(deviceId + "_" + deviceTime + config.separator + appName + config.separator +
                  config.signingConstant);
}

std::size_t CheckedUpload::recordCount() const {
    std::size_t n = 0;
    for (const UploadQueue& queue : queues) n += queue.records.size();
    return n;
}

UploadVerdict checkUpload(const std::string& body, const CollectorConfig& config, int64_t now,
                          CheckedUpload& upload, std::string* reason) {
    // The profile is filled by push_back, so values left in a reused object would shift each
    // position.
    upload = CheckedUpload();
    const ParsedJson parsed = parseJson(body, JsonSyntax::Strict);
    if (!parsed) return malformed(reason, "not JSON (" + parsed.error + ")");
    const Json::Value& root = parsed.value;
    if (!root.isObject()) return malformed(reason, "not a JSON object");
    for (const std::string& name : root.getMemberNames()) {
        if (name != "POST_DATA" && name != "POST_INFO") return malformed(reason, "unknown member " + name);
    }
    // Reading an absent member of a const value gives null, so a missing POST_INFO fails the next
    // test.
    const Json::Value& info = root["POST_INFO"];
    if (!info.isObject()) return malformed(reason, "POST_INFO is not an object");
    for (const std::string& name : info.getMemberNames()) {
        const auto& columns = profileColumns();
        if (std::find(columns.begin(), columns.end(), name) == columns.end()) {
            return malformed(reason, "unknown profile member " + name);
        }
    }
    for (const std::string& column : profileColumns()) {
        const Json::Value& v = info[column];
        // With unknown members refused above, passing this for each column means the profile holds
        // exactly the expected members.
        if (!v.isString()) return malformed(reason, "profile member " + column + " missing or not text");
        if (!isCleanText(v.asString())) return malformed(reason, "profile member " + column + " is not UTF-8 text");
        upload.profile.push_back(v.asString());
    }
    // Before any record is looked at: an unsigned document costs us no more than its parse.
    std::string expected = expectedSignature(upload.value("device_id"), upload.value("post_device_time"),
                                             upload.value("appname"), config);
    if (!sameText(expected, upload.value("MD5"))) {
        if (reason) *reason = "signature does not match";
        upload = CheckedUpload();
        return UploadVerdict::BadSignature;
    }

    const Json::Value& data = root["POST_DATA"];
    if (!data.isNull() && !data.isObject()) return malformed(reason, "POST_DATA is not an object");
    // A missing or null POST_DATA is an upload without records: it is accepted with its profile
    // alone.
    if (!data.isObject()) return UploadVerdict::Accepted;
    // Goes over the queues once before reading records, so a queue that is unknown or too long is
    // found before work is spent on the others. Exactly kMaxQueueRecords records still pass.
    for (const std::string& name : data.getMemberNames()) {
        const auto& names = queueNames();
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            return malformed(reason, "unknown queue " + name);
        }
        const Json::Value& queue = data[name];
        if (!queue.isArray()) return malformed(reason, "queue " + name + " is not an array");
        if (queue.size() > kMaxQueueRecords) {
            if (reason) {
                *reason = "queue " + name + " holds " + std::to_string(queue.size()) + " records; the game keeps " +
                          std::to_string(kMaxQueueRecords) + " at most";
            }
            return UploadVerdict::QueueTooLong;
        }
    }
    Json::StreamWriterBuilder compact;
    // No indentation puts a record on one line without spacing. JsonCpp writes members in sorted
    // order, so records with equal members give equal text.
    compact["indentation"] = "";
    // One writer for every record: making one per record cost more than the writing.
    const std::unique_ptr<Json::StreamWriter> writer(compact.newStreamWriter());
    std::ostringstream text;
    for (const std::string& name : data.getMemberNames()) {
        UploadQueue out;
        out.name = name;
        for (const Json::Value& record : data[name]) {
            if (!record.isObject()) return malformed(reason, "a record of " + name + " is not an object");
            for (const std::string& member : record.getMemberNames()) {
                // Numbers must arrive as text too: {"level":"3"} passes and {"level":3} refuses
                // the whole upload.
                if (!record[member].isString()) {
                    return malformed(reason, "record member " + name + "." + member + " is not text");
                }
                if (!isCleanText(member) || !isCleanText(record[member].asString())) {
                    return malformed(reason, "a record member of " + name + " is not UTF-8 text");
                }
            }
            // The stream is reused, so without this each record would also contain the ones before
            // it.
            text.str("");
            writer->write(record, &text);
            // A record that judgeRecord sets aside is still kept, with its verdict; only a wrong
            // form refuses the upload.
            out.records.push_back({text.str(), judgeRecord(name, record, now)});
        }
        upload.queues.push_back(std::move(out));
    }
    return UploadVerdict::Accepted;
}
