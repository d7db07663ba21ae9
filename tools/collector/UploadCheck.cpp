#include "tools/collector/UploadCheck.h"

#include <algorithm>

#include "game/progress/JsonText.h"
#include "game/progress/Md5.h"

namespace {

bool sameText(const std::string& a, const std::string& b) {
    // Signatures are compared without an early exit so the time taken says nothing about
    // how many leading digits of a forged one were right.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

UploadVerdict malformed(std::string* reason, const std::string& why) {
    if (reason) *reason = why;
    return UploadVerdict::Malformed;
}

}  // namespace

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

std::string CheckedUpload::value(const std::string& column) const {
    const auto& columns = profileColumns();
    auto it = std::find(columns.begin(), columns.end(), column);
    if (it == columns.end() || profile.size() != columns.size()) return {};
    return profile[static_cast<std::size_t>(it - columns.begin())];
}

std::string expectedSignature(const std::string& deviceId, const std::string& deviceTime,
                              const std::string& appName, const CollectorConfig& config) {
    return md5Hex(deviceId + "_" + deviceTime + config.separator + appName + config.separator +
                  config.signingConstant);
}

UploadVerdict checkUpload(const std::string& body, const CollectorConfig& config,
                          CheckedUpload& upload, std::string* reason) {
    upload = CheckedUpload();
    const ParsedJson parsed = parseJson(body, JsonSyntax::Strict);
    if (!parsed) return malformed(reason, "not JSON (" + parsed.error + ")");
    const Json::Value& root = parsed.value;
    if (!root.isObject()) return malformed(reason, "not a JSON object");
    for (const std::string& name : root.getMemberNames()) {
        if (name != "POST_DATA" && name != "POST_INFO") return malformed(reason, "unknown member " + name);
    }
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
        if (!v.isString()) return malformed(reason, "profile member " + column + " missing or not text");
        upload.profile.push_back(v.asString());
    }

    const Json::Value& data = root["POST_DATA"];
    if (!data.isNull() && !data.isObject()) return malformed(reason, "POST_DATA is not an object");
    if (data.isObject()) {
        Json::StreamWriterBuilder compact;
        compact["indentation"] = "";
        for (const std::string& name : data.getMemberNames()) {
            const auto& names = queueNames();
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                return malformed(reason, "unknown queue " + name);
            }
            const Json::Value& queue = data[name];
            if (!queue.isArray()) return malformed(reason, "queue " + name + " is not an array");
            UploadQueue out;
            out.name = name;
            for (const Json::Value& record : queue) {
                if (!record.isObject()) return malformed(reason, "a record of " + name + " is not an object");
                for (const std::string& member : record.getMemberNames()) {
                    if (!record[member].isString()) {
                        return malformed(reason, "record member " + name + "." + member + " is not text");
                    }
                }
                out.records.push_back(Json::writeString(compact, record));
            }
            upload.queues.push_back(std::move(out));
        }
    }

    std::string expected = expectedSignature(upload.value("device_id"), upload.value("post_device_time"),
                                             upload.value("appname"), config);
    if (!sameText(expected, upload.value("MD5"))) {
        if (reason) *reason = "signature does not match";
        upload = CheckedUpload();
        return UploadVerdict::BadSignature;
    }
    return UploadVerdict::Accepted;
}
