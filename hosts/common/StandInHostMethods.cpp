/*
 * Answers the static calls the game makes on its host class: each method name and signature is
 * registered with a lambda that calls into the services the host lends. The ad methods go through
 * one wrapper around the AdOverlay pointer, and the overlay's reward result travels back to the
 * game through the two Java_ functions. The lambdas copy the strings and callbacks but hold the
 * overlay by pointer, so it must outlive the calls.
 */
#include "hosts/common/StandInHostMethods.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/host/HostCalls.h"
#include "game/analytics/DesktopAnalyticsHost.h"
#include "game/shell/PlatformInfo.h"
#include "hosts/common/AdOverlay.h"

#ifndef GR_VERSION
#define GR_VERSION "1.0.0"
#endif

bool isOpenableUrl(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t rest = 0;
    if (lower.rfind("https://", 0) == 0) rest = 8;
    else if (lower.rfind("http://", 0) == 0) rest = 7;
    else return false;
    if (url.size() <= rest) return false;
    // Read as unsigned, UTF-8 bytes from 0x80 up pass; as negative chars they would fall under the
    // 0x20 limit.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

void registerStandInHostMethods(const StandInHostServices& services) {
    auto& host = eng::HostCalls::instance();
    const std::string cls = PlatformInfo::hostClassPath();
    const char* kString = "()Ljava/lang/String;";
    const char* kVoid = "()V";

    // Facts that identify nobody: the same random installation id analytics uses.
    host.registerStatic(cls, "getDeviceID", kString,
                        [](const std::vector<std::string>&) { return eng::HostValue::string(desktopInstallationId()); });
    host.registerStatic(cls, "getChannel", kString, [channel = services.channel](const std::vector<std::string>&) {
        return eng::HostValue::string(channel);
    });
    host.registerStatic(cls, "getVersion", kString,
                        [](const std::vector<std::string>&) { return eng::HostValue::string(GR_VERSION); });
    // Neither host can tell; it says "connected" and lets the upload find out.
    host.registerStatic(cls, "getNetworkState", "()I",
                        [](const std::vector<std::string>&) { return eng::HostValue::integer(1); });

    auto open = services.openUrl;
    // The signature returns nothing, so the opener's bool is dropped and the game never learns
    // whether the page opened.
    host.registerStatic(cls, "openUrl", "(Ljava/lang/String;)V", [open](const std::vector<std::string>& args) {
        if (args.empty()) return eng::HostValue::none();
        if (!isOpenableUrl(args[0]))
            eng::logLine("openUrl: refused '%s' (only http and https addresses are opened)", args[0].c_str());
        else if (open)
            open(args[0]);
        return eng::HostValue::none();
    });
    auto quit = services.requestQuit;
    // The signature promises a string, so one is returned even when no quit callback was given.
    host.registerStatic(cls, "mobileexitgame", kString, [quit](const std::vector<std::string>&) {
        if (quit) quit();
        return eng::HostValue::string("");
    });

    AdOverlay* ads = services.ads;
    // Takes a plain function pointer, so an action cannot capture anything; it gets the overlay as
    // its argument. Without an overlay the call is still answered but does nothing.
    auto onAds = [ads](void (*action)(AdOverlay&)) {
        return [ads, action](const std::vector<std::string>&) {
            if (ads) action(*ads);
            return eng::HostValue::none();
        };
    };
    host.registerStatic(cls, "askAd", kVoid, onAds([](AdOverlay&) {}));
    host.registerStatic(cls, "loadAwardAd", kVoid, onAds([](AdOverlay&) {}));
    host.registerStatic(cls, "showAd", kVoid, onAds([](AdOverlay& a) { a.showInterstitial(); }));
    host.registerStatic(cls, "showBannerAd", kVoid, onAds([](AdOverlay& a) { a.showBanner(); }));
    // Only the stand-ins show a banner: without them the screens use the banner's strip.
    host.registerStatic(cls, "hasBannerAd", "()I", [ads](const std::vector<std::string>&) {
        return eng::HostValue::integer(ads && ads->showsBanners() ? 1 : 0);
    });
    host.registerStatic(cls, "hideBannerAd", kVoid, onAds([](AdOverlay& a) { a.hideBanner(); }));
    host.registerStatic(cls, "showAwardAd", kVoid, onAds([](AdOverlay& a) { a.showRewarded(); }));
    if (ads) {
        ads->setRewardHandler([](bool watched) {
            if (watched) Java_com_lumora_gumdroprush_gumdroprush_successAwardAd(nullptr, nullptr);
            else Java_com_lumora_gumdroprush_gumdroprush_failureAwardAd(nullptr, nullptr);
        });
    }

    // The same channel that getChannel answers, so both report one value.
    registerDesktopAnalyticsHost(services.channel);
}
