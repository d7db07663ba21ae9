#pragma once
// The game's door to the host activity: device facts, the three kinds of ads, a web page,
// leaving the game, and the rewards granted when a rewarded ad ends. No state of its own.
#include <string>

class PlatformInfo {
public:
    // "zh" when the device language is Chinese, otherwise "en".
    static std::string getLanguage();

    // Host strings; "" when the host lacks the method or returns null. The first three log
    // "DeviceID:", "Channel:", "Version:" with the value.
    static std::string getDeviceID();
    static std::string getChannel();
    static std::string getVersion();
    static std::string getJavaString(const char* methodName);
    // -1 when the host lacks the method.
    static int getNetworkState();
    // Null opens the maker's page (setting "maker_url").
    static void jump2Url(const char* url);
    static std::string mobileexitgame();

    static void askAd();
    static void showAd();
    static void showBannerAd();
    static void hideBannerAd();
    // Whether the host shows a banner when asked (its "hasBannerAd" answers 1) or never does
    // (0: a host with no ad network). A host without the method, or whose method failed, is
    // taken to show one, so popups keep clear of the banner's strip as they always did.
    static bool hasBannerAd();
    static void loadAwardAd();
    static void showAwardAd();

    // The daily gift: adds 5 to the item currency, whatever the names say.
    static void get10stars();
    static void buy10stars();

    // Main thread only; the exported entry points below post these onto it.
    static void successAwardAd();
    static void failureAwardAd();

    static const char* const kHostPackage;
    static const char* const kHostClassName;
    static std::string hostClassPath();
};

// Called by the host when a rewarded ad ends, on whatever thread it likes: the reward is
// queued for the main thread, so it never lands in the middle of a frame.
extern "C" {
__attribute__((visibility("default"))) void Java_com_lumora_gumdroprush_gumdroprush_successAwardAd(void* env,
                                                                                                  void* obj);
__attribute__((visibility("default"))) void Java_com_lumora_gumdroprush_gumdroprush_failureAwardAd(void* env,
                                                                                                  void* obj);
}
