/*
 * Answers the game's static host calls on the desktop by registering lambdas with eng::HostCalls
 * under the class path from PlatformInfo. registerDesktopHostMethods is the entry point: it copies
 * the callbacks out of the services struct into the lambdas, so the struct need not outlive the
 * call, but the AdOverlay is held as a raw pointer and must. Addresses pass isOpenableUrl before
 * an opener sees them, and ad results travel the other way, from the overlay's reward handler into
 * the game's exported functions.
 */
#include "hosts/desktop/DesktopHostMethods.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>

#include "engine/core/Log.h"
#include "engine/host/HostCalls.h"
#include "game/analytics/DesktopAnalyticsHost.h"
#include "game/shell/PlatformInfo.h"
#include "hosts/desktop/AdOverlay.h"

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
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, are not taken for negative
    // values and refused as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool openUrlWithXdgOpen(const std::string& url) {
    if (!isOpenableUrl(url)) {
        eng::logLine("openUrl: refused '%s' (only http and https addresses are opened)", url.c_str());
        return false;
    }
    // Two forks so the browser launcher is nobody's zombie: the middle child exits at once.
    pid_t child = fork();
    if (child < 0) {
        eng::logLine("openUrl: fork failed");
        return false;
    }
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            char* const args[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execvp("xdg-open", args);
            // Reached only when execvp fails. _exit leaves without running the exit handlers or
            // flushing the stdio buffers copied from the game process.
            _exit(127);
        }
        // The exit code is the one thing the parent learns: 0 when the second fork worked, 1 when
        // it did not.
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // True means the launcher process was forked. A missing xdg-open ends the grandchild with 127,
    // which is not seen here.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void registerDesktopHostMethods(const DesktopHostServices& services) {
    auto& host = eng::HostCalls::instance();
    const std::string cls = PlatformInfo::hostClassPath();
    const char* kString = "()Ljava/lang/String;";
    const char* kVoid = "()V";

    // Facts that identify nobody: the same random installation id analytics uses.
    host.registerStatic(cls, "getDeviceID", kString,
                        [](const std::vector<std::string>&) { return eng::HostValue::string(desktopInstallationId()); });
    host.registerStatic(cls, "getChannel", kString,
                        [](const std::vector<std::string>&) { return eng::HostValue::string("desktop"); });
    host.registerStatic(cls, "getVersion", kString,
                        [](const std::vector<std::string>&) { return eng::HostValue::string(GR_VERSION); });
    // The desktop cannot tell; it says "connected" and lets the upload find out.
    host.registerStatic(cls, "getNetworkState", "()I",
                        [](const std::vector<std::string>&) { return eng::HostValue::integer(1); });

    auto open = services.openUrl ? services.openUrl : std::function<bool(const std::string&)>(&openUrlWithXdgOpen);
    host.registerStatic(cls, "openUrl", "(Ljava/lang/String;)V", [open](const std::vector<std::string>& args) {
        if (!args.empty()) {
            // Checked here as well as in openUrlWithXdgOpen, because a replaced opener need not
            // check for itself.
            if (isOpenableUrl(args[0])) open(args[0]);
            else eng::logLine("openUrl: refused '%s' (only http and https addresses are opened)", args[0].c_str());
        }
        return eng::HostValue::none();
    });
    auto quit = services.requestQuit;
    host.registerStatic(cls, "mobileexitgame", kString, [quit](const std::vector<std::string>&) {
        if (quit) quit();
        return eng::HostValue::string("");
    });

    AdOverlay* ads = services.ads;
    // Turns an action on the overlay into a host method. The actions capture nothing, so they
    // convert to plain function pointers, and with no overlay the method still exists and does
    // nothing.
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
    host.registerStatic(cls, "hideBannerAd", kVoid, onAds([](AdOverlay& a) { a.hideBanner(); }));
    host.registerStatic(cls, "showAwardAd", kVoid, onAds([](AdOverlay& a) { a.showRewarded(); }));
    if (ads) {
        // The JNI functions are called directly as C++ with null for the environment and the
        // class, which works only while they use neither.
        ads->setRewardHandler([](bool watched) {
            if (watched) Java_com_lumora_gumdroprush_gumdroprush_successAwardAd(nullptr, nullptr);
            else Java_com_lumora_gumdroprush_gumdroprush_failureAwardAd(nullptr, nullptr);
        });
    }

    registerDesktopAnalyticsHost();
}
