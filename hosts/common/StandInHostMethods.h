#pragma once
// The static methods the game calls on its host class, as the hosts without a phone answer
// them (the desktop window and the browser page): privacy-safe device facts, the ads of an
// AdOverlay (the stand-ins, or none and the bonus card), and what opening a page and leaving
// the game mean on this host.
#include <functional>
#include <string>

class AdOverlay;

struct StandInHostServices {
    AdOverlay* ads = nullptr;
    std::string channel = "desktop";
    // The game's exit button.
    std::function<void()> requestQuit;
    // Opens a web address outside the game; only addresses isOpenableUrl accepts reach it.
    std::function<bool(const std::string& url)> openUrl;
};

void registerStandInHostMethods(const StandInHostServices& services);

// Only plain web addresses leave the game: http or https, no spaces or control characters.
bool isOpenableUrl(const std::string& url);
