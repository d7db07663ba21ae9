/*
 * Builds the JSON document of an analytics upload for a made-up installation. uploadBody sets the
 * caller's queues beside the profile from uploadProfile, and the record functions make entries for
 * such queues. Numbers are written as JSON strings, and the signature follows the separator and
 * constant that Settings holds at the time of the call.
 */
#include "tests/support/UploadBodies.h"

#include "game/progress/Md5.h"
#include "game/shell/Settings.h"

namespace {

std::string text(long long n) { return std::to_string(n); }

}  // namespace

Json::Value uploadProfile(const FakeInstallation& installation, long long second) {
    // Signed as the game would sign it with its current settings.
    const std::string separator = Settings::instance().getString("analytics_separator");
    const std::string constant = Settings::instance().getString("analytics_signing_constant");
    Json::Value info(Json::objectValue);
    for (const char* empty : {"access", "channel_id", "channel_type", "idfa", "idfv", "imsi", "operators"}) {
        // The keys are present with no value, so they still appear in the document.
        info[empty] = "";
    }
    info["appname"] = installation.appName;
    info["country"] = "GB";
    info["device_id"] = installation.deviceId;
    info["device_id_type"] = "installation";
    info["isdebug"] = "false";
    info["language"] = installation.language;
    info["os_type"] = "android";
    info["os_version"] = "13";
    info["phone_model"] = "test-phone";
    info["post_device_time"] = text(second);
    info["post_id"] = installation.deviceId + "_" + text(second);
    info["resolution"] = installation.resolution;
    info["sdk_version"] = "5";
    info["time_zone"] = "UTC";
    info["version"] = "1.0";
    // Signs the same device and second that make up post_id: for device "abc" at second 100 the
    // text begins "abc_100", then come the separator, the app name, the separator and the
    // constant. A change to post_id must be made here too.
    info["MD5"] = md5Hex(installation.deviceId + "_" + text(second) + separator + installation.appName + separator +
                         constant);
    return info;
}

std::string uploadBody(const FakeInstallation& installation, long long second, const Json::Value& queues) {
    Json::Value document;
    document["POST_DATA"] = queues;
    document["POST_INFO"] = uploadProfile(installation, second);
    Json::StreamWriterBuilder compact;
    // An empty indentation puts the document on one line, which the newline below ends.
    compact["indentation"] = "";
    return Json::writeString(compact, document) + "\n";
}

Json::Value launchRecord(long long second) {
    Json::Value record;
    record["start_time"] = text(second);
    return record;
}

Json::Value levelRecord(int level, bool passed, long long start, long long end, long long launch) {
    Json::Value record;
    record["end"] = text(end);
    record["flag"] = passed ? "1" : "-1";
    record["level"] = text(level);
    // A level from 100 to 160 gives "60".
    record["runtime"] = text(end - start);
    record["start"] = text(start);
    record["stp"] = text(launch);
    return record;
}

Json::Value itemRecord(int item, int level, long long second) {
    Json::Value record;
    record["id"] = text(item);
    record["level"] = text(level);
    // The count, scene and use type are fixed; tests vary only the item, level and time.
    record["num"] = "1";
    record["scene"] = "GameScene";
    record["time"] = text(second);
    record["usetype"] = "-1";
    return record;
}
