#pragma once
// The desktop host's command line.
#include <string>

#include "hosts/common/AdMode.h"
#include "hosts/desktop/RendererChoice.h"

struct DesktopOptions {
    int frameWidth = 480;   // phone-shaped unless told otherwise
    int frameHeight = 720;
    bool fullscreen = false;
    std::string lang;       // empty: from the environment's locale
    std::string dataDir;    // empty: $XDG_DATA_HOME/gumdroprush or ~/.local/share/gumdroprush
    std::string settingsFile;
    std::string resourceDir;  // empty: the build's resources, then <exe dir>/../resources
    double clockEpoch = -1;
    std::string screenshotFile;
    double screenshotAfter = 0;
    std::string recordFile;
    std::string scriptFile;  // a scenario script played in the window
    bool fast = false;       // frames flat out, drawing only those a screenshot shows
    bool reducedMotion = false;  // turn down what moves for show (docs/settings.md)
    bool demo = false;
    std::string armature;  // show one armature of the game's data playing its first movement
    std::string start;  // "classic", "step" or "time": open that screen as the menu's button would
    RendererChoice renderer = RendererChoice::Automatic;
    AdMode ads = AdMode::None;  // no ad network on a desktop: no banner, no interstitial
};

// Empty, or the one-line problem with anything it does not understand. --help and
// --version are answered before (engine/cli/CommandLine.h).
std::string parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options);
const char* desktopUsage();

// "zh" for a Chinese locale in LC_ALL / LC_MESSAGES / LANG, else "en".
std::string languageFromEnvironment();
std::string defaultDataDir();
