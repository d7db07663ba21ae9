/*
 * Answers the analytics code's static host calls on a machine that has no phone host.
 * registerDesktopAnalyticsHost() files one callback per method name under the class path that
 * lmAnalysisForAndroid gives, and each callback works out its fact when called, not when
 * registered. Registration therefore has to come before the first lookup. The installation id is
 * the one fact kept on disk; the others come from the system, the engine, the caller's channel or
 * fixed strings.
 */
#include "game/analytics/DesktopAnalyticsHost.h"

#include <sys/utsname.h>

#include <cstdio>
#include <random>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/cli/CommandLine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/host/HostCalls.h"
#include "engine/io/FileUtils.h"
#include "game/analytics/lmAnalysisForAndroid.h"

namespace {

const char* const kPackageName = "com.lumora.gumdroprush";
const char* const kIdFile = "installation-id";

bool isIdText(const std::string& text) {
    // The length and the lower-case range match what randomId() produces; upper-case digits make
    // an id count as damaged.
    if (text.size() != 32) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string randomId() {
    std::random_device device;
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    while (id.size() < 32) {
        unsigned int bits = device();
        // One draw gives eight digits, lowest four bits first, so four draws fill the id: a draw
        // of 0x1f adds "f", then "1", then six zeros.
        for (int i = 0; i < 8 && id.size() < 32; ++i, bits >>= 4) id += kHex[bits & 15];
    }
    return id;
}

std::string osVersion() {
    utsname name{};
    if (uname(&name) != 0) return "";
    return std::string(name.sysname) + " " + name.release;
}

std::string machineModel() {
    utsname name{};
    if (uname(&name) != 0) return "desktop";
    // nodename is deliberately left out: a host name can name a person.
    return std::string("desktop ") + name.machine;
}

std::string timeZone() {
    std::tm local = eng::Clock::instance().localTime();
    long offset = local.tm_gmtoff;
    char sign = offset < 0 ? '-' : '+';
    // The sign is taken off first because / and % on a negative offset would give negative parts.
    // An offset of -12600 seconds becomes 12600: 3 hours, 1800 seconds left over, 30 minutes, so
    // "GMT-03:30".
    if (offset < 0) offset = -offset;
    char text[48];
    std::snprintf(text, sizeof text, "GMT%c%02ld:%02ld", sign, offset / 3600, (offset % 3600) / 60);
    return text;
}

std::string resolution() {
    eng::Size frame = eng::Director::instance().getFrameSize();
    return std::to_string(static_cast<int>(frame.width)) + "x" + std::to_string(static_cast<int>(frame.height));
}

}  // namespace

std::string desktopInstallationId() {
    const eng::FileUtils& files = eng::FileUtils::instance();
    const std::string path = files.writablePath() + "/" + kIdFile;
    // An id is 33 bytes; a file far larger is not one.
    eng::FileUtils::ReadResult read = eng::FileUtils::readFileChecked(path, files.storedRules(4096));
    if (read.status == eng::FileUtils::ReadResult::Status::Ok) {
        std::string& text = read.data;
        const std::size_t last = text.find_last_not_of("\r\n");
        // A file of nothing but line ends has no last character to keep and becomes empty, which
        // isIdText() turns down.
        text.resize(last == std::string::npos ? 0 : last + 1);
        if (isIdText(text)) return text;
    }
    // Reached whenever no valid id was read; unless the path is Unreadable, the new id is written
    // there.
    std::string id = randomId();
    if (read.status == eng::FileUtils::ReadResult::Status::Unreadable) {
        // Not ours to replace (a FIFO, a device, a link out of the folder, a file nobody may read).
        eng::logLine("analytics: cannot read %s (%s); the installation id lasts for this run only", path.c_str(),
                     read.problem.c_str());
        return id;
    }
    if (!eng::FileUtils::writeFileAtomically(path, id + "\n")) {
        eng::logLine("analytics: cannot write %s; the installation id lasts for this run only", path.c_str());
    }
    return id;
}

void registerDesktopAnalyticsHost(const std::string& channel) {
    auto& host = eng::HostCalls::instance();
    const std::string cls = lmAnalysisForAndroid::hostClassPath();
    const std::string sig = "()Ljava/lang/String;";
    // value is copied into the registered callback because that outlives this function; fact
    // itself may capture by reference, as it is used no later than the last line here.
    auto fact = [&](const char* name, std::function<std::string()> value) {
        host.registerStatic(cls, name, sig, [value](const std::vector<std::string>&) {
            return eng::HostValue::string(value());
        });
    };
    fact("getDeviceID", [] { return desktopInstallationId(); });
    fact("getDeviceIDType", [] { return std::string("installation"); });
    fact("getAndroidVersion", [] { return osVersion(); });
    fact("getPhoneModel", [] { return machineModel(); });
    fact("getOperator", [] { return std::string(); });
    fact("getIMSI", [] { return std::string(); });
    fact("getAccess", [] { return std::string("unknown"); });
    fact("getCountry", [] { return std::string(); });
    fact("getTimeZone", [] { return timeZone(); });
    fact("getLanguage", [] { return eng::Application::getCurrentLanguage(); });
    fact("getPackageName", [] { return std::string(kPackageName); });
    fact("getVersion", [] { return std::string(cli::kGameVersion); });
    fact("getScreenResolution", [] { return resolution(); });
    fact("getChannelID", [channel] { return channel; });
    fact("getChannelType", [] { return std::string("direct"); });
}
