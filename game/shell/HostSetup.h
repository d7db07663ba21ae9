#pragma once
// What every host (desktop, web, headless, bots) does before it creates the application:
// folders, language, settings, clock, frame size, and the per-frame store commit.
#include <string>

struct HostConfig {
    std::string dataDir;       // writable folder (created when missing)
    std::string resourceDir;   // built resources
    std::string language = "en";
    std::string settingsFile;  // empty: defaults only
    int frameWidth = 640;
    int frameHeight = 960;
    double clockEpoch = -1;    // >= 0: a virtual wall clock starting there
};

void prepareHost(const HostConfig& config);

// The resources folder of this build (compiled in), for hosts given no --resources.
std::string defaultResourceDir();
