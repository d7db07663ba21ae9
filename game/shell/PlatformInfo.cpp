/*
 * Calls host methods by name and signature, and turns a finished rewarded ad into currency and
 * progress flags. Outgoing calls go through callHost, whose empty result lets each caller choose
 * its own default. Incoming ad results arrive at the exported functions at the end, which queue
 * the matching static method on the main thread because the progress objects are changed there.
 */
#include "game/shell/PlatformInfo.h"

#include <optional>

#include "engine/app/Application.h"
#include "engine/app/MainThreadQueue.h"
#include "engine/core/Log.h"
#include "engine/host/HostCalls.h"
#include "game/analytics/lmAnalysis.h"
#include "game/progress/SaneNumbers.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/Settings.h"

// The exported function names below spell out this package and class, as JNI lookup requires, so a
// change to either constant needs the same change there.
const char* const PlatformInfo::kHostPackage = "com/lumora/gumdroprush";
const char* const PlatformInfo::kHostClassName = "gumdroprush";

namespace {

const char kStringResult[] = "()Ljava/lang/String;";
const char kIntResult[] = "()I";
const char kVoid[] = "()V";
const char kStringArgument[] = "(Ljava/lang/String;)V";

// A missing method is not an error for the game: the facility logs the miss and the caller
// gets the default.
std::optional<eng::HostValue> callHost(const char* name, const char* signature,
                                       const std::vector<std::string>& args = {}) {
    eng::HostCalls& host = eng::HostCalls::instance();
    const auto method = host.find(PlatformInfo::hostClassPath(), name, signature);
    if (!method) return std::nullopt;
    return host.call(*method, args);
}

// A missing method and a null answer both become "", so callers cannot tell them apart.
std::string hostString(const char* name) {
    const auto value = callHost(name, kStringResult);
    if (!value || value->isNull) return std::string();
    return value->text;
}

// Drops the result, so a host without the method makes the call a no-op for the game.
void hostVoid(const char* name) { callHost(name, kVoid); }

void addCurrency(int amount) {
    ViveRazeManager* progress = getViveRazeManager();
    progress->setNumBombs(sane::add(progress->getNumBombs(), amount));
}

}  // namespace

std::string PlatformInfo::hostClassPath() { return std::string(kHostPackage) + "/" + kHostClassName; }

// Matches "zh" alone or as a prefix followed by a hyphen or underscore: "zh_TW" gives "zh", while
// "zho" and "fr" give "en". The result also serves as a folder name for language-specific art.
std::string PlatformInfo::getLanguage() {
    const std::string code = eng::Application::getCurrentLanguage();
    // Hosts may report a region too ("zh-CN", "zh_TW"): every Chinese variant gets the
    // Chinese art.
    const bool chinese = code == "zh" || code.rfind("zh-", 0) == 0 || code.rfind("zh_", 0) == 0;
    return chinese ? "zh" : "en";
}

std::string PlatformInfo::getDeviceID() {
    const std::string value = hostString("getDeviceID");
    eng::logLine("DeviceID:%s", value.c_str());
    return value;
}

std::string PlatformInfo::getChannel() {
    const std::string value = hostString("getChannel");
    eng::logLine("Channel:%s", value.c_str());
    return value;
}

std::string PlatformInfo::getVersion() {
    const std::string value = hostString("getVersion");
    eng::logLine("Version:%s", value.c_str());
    return value;
}

std::string PlatformInfo::getJavaString(const char* methodName) {
    if (methodName == nullptr) return std::string();
    return hostString(methodName);
}

int PlatformInfo::getNetworkState() {
    const auto value = callHost("getNetworkState", kIntResult);
    // A host method that threw gave no answer: the same as one that is missing.
    return value && !value->failed ? value->number : -1;
}

void PlatformInfo::jump2Url(const char* url) {
    // Only null falls back to the setting; an empty string is passed to the host as it is.
    const std::string target = url ? std::string(url) : Settings::instance().getString("maker_url");
    callHost("openUrl", kStringArgument, {target});
}

std::string PlatformInfo::mobileexitgame() { return hostString("mobileexitgame"); }

void PlatformInfo::askAd() { hostVoid("askAd"); }
void PlatformInfo::showAd() { hostVoid("showAd"); }
void PlatformInfo::showBannerAd() { hostVoid("showBannerAd"); }
void PlatformInfo::hideBannerAd() { hostVoid("hideBannerAd"); }

bool PlatformInfo::hasBannerAd() {
    const auto value = callHost("hasBannerAd", kIntResult);
    // Only a successful answer of 0 means no banner; no answer, a failed call or any other number
    // gives true.
    return !value || value->failed || value->number != 0;
}
void PlatformInfo::loadAwardAd() { hostVoid("loadAwardAd"); }
void PlatformInfo::showAwardAd() { hostVoid("showAwardAd"); }

// Besides the currency, this records the gain under DailyGift and sets the isNewGiftHave flag. The
// amount is given twice, to the balance and to the record, and the two must stay equal.
void PlatformInfo::get10stars() {
    addCurrency(5);
    coins_gain_push(CoinSource::DailyGift, 5);
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isNewGiftHave", true);
}

void PlatformInfo::buy10stars() { get10stars(); }

// Grants 50 and records it under AdReward, then sets the flags. isAdFinished is what separates
// this outcome from failureAwardAd, since both set AwardWatched to 1 and clear isBuyOver.
void PlatformInfo::successAwardAd() {
    addCurrency(50);
    coins_gain_push(CoinSource::AdReward, 50);
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isBuyOver", false);
    ViveRazeManager* progress = getViveRazeManager();
    progress->setAwardWatched(1);
    progress->setisAdFinished(1);
}

void PlatformInfo::failureAwardAd() {
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey("isBuyOver", false);
    ViveRazeManager* progress = getViveRazeManager();
    progress->setAwardWatched(1);
    progress->setisAdFinished(0);
}

// The host may call from any thread, so nothing is touched here: the reward is granted when the
// main thread runs the queued call.
extern "C" void Java_com_lumora_gumdroprush_gumdroprush_successAwardAd(void*, void*) {
    eng::MainThreadQueue::instance().post([] { PlatformInfo::successAwardAd(); });
}

extern "C" void Java_com_lumora_gumdroprush_gumdroprush_failureAwardAd(void*, void*) {
    eng::MainThreadQueue::instance().post([] { PlatformInfo::failureAwardAd(); });
}
