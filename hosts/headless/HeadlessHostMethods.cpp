/*
 * Registers fixed answers for the game's static host calls in the shared eng::HostCalls table,
 * each as a lambda tied to a class, method name and signature. The call that changes state here is
 * mobileexitgame: it raises a process-wide flag, which headlessExitRequested hands to the outside
 * and which is not lowered again.
 */
#include "hosts/headless/HeadlessHostMethods.h"

#include "engine/cli/CommandLine.h"
#include "engine/host/HostCalls.h"
#include "game/analytics/DesktopAnalyticsHost.h"

namespace {
const char* const kGameClass = "com/lumora/gumdroprush/gumdroprush";
const char* const kString = "()Ljava/lang/String;";
const char* const kVoid = "()V";
bool exitRequested = false;
}  // namespace

bool headlessExitRequested() { return exitRequested; }

void registerHeadlessHostMethods(AdMode ads) {
    auto& host = eng::HostCalls::instance();
    // The lambda keeps its own std::string copy, so the answer does not depend on the pointer
    // passed in here staying valid.
    auto text = [&](const char* name, const char* value) {
        host.registerStatic(kGameClass, name, kString,
                            [v = std::string(value)](const std::vector<std::string>&) { return eng::HostValue::string(v); });
    };
    auto quiet = [&](const char* name) {
        host.registerStatic(kGameClass, name, kVoid, [](const std::vector<std::string>&) { return eng::HostValue::none(); });
    };
    text("getDeviceID", "headless");
    text("getChannel", "dev");
    text("getVersion", cli::kGameVersion);
    // The exit is only noted, so the call returns to the game as usual. The signature promises a
    // String, hence a string result and not none().
    host.registerStatic(kGameClass, "mobileexitgame", kString, [](const std::vector<std::string>&) {
        exitRequested = true;
        return eng::HostValue::string("");
    });
    host.registerStatic(kGameClass, "getNetworkState", "()I",
                        [](const std::vector<std::string>&) { return eng::HostValue::integer(1); });
    host.registerStatic(kGameClass, "openUrl", "(Ljava/lang/String;)V",
                        [](const std::vector<std::string>&) { return eng::HostValue::none(); });
    for (const char* ad : {"askAd", "showAd", "showBannerAd", "hideBannerAd", "loadAwardAd", "showAwardAd"}) quiet(ad);
    // The mode is captured by value, as the parameter is gone by the time the game asks.
    host.registerStatic(kGameClass, "hasBannerAd", "()I", [ads](const std::vector<std::string>&) {
        return eng::HostValue::integer(ads == AdMode::StandIn ? 1 : 0);
    });
    registerDesktopAnalyticsHost();
}
