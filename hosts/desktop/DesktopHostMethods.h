#pragma once
// The static methods the game calls on its host class, as the desktop answers them.
#include <functional>
#include <string>

class AdOverlay;

struct DesktopHostServices {
    AdOverlay* ads = nullptr;
    std::function<void()> requestQuit;
    // Opens a URL outside the game; replaced in tests. Default: xdg-open.
    std::function<bool(const std::string& url)> openUrl;
};

void registerDesktopHostMethods(const DesktopHostServices& services);

// Only plain web addresses leave the game: http or https, no spaces or control characters.
bool isOpenableUrl(const std::string& url);
// Starts xdg-open on the URL without a shell and without waiting for it; false when refused.
bool openUrlWithXdgOpen(const std::string& url);
