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
    double lockWaitSeconds = 0;  // how long claimDataFolder waits for another game to let go
    bool reducedMotion = false;  // turn down what moves for show (game/shell/Motion.h); the
                                 // settings key `reduced_motion` asks for it too
};

void prepareHost(const HostConfig& config);

// A host that runs the game as a process of its own claims the data folder first, so that
// two games never write one store. False when another game holds it (`problem` says which);
// a folder that cannot be locked at all is played without the guard.
bool claimDataFolder(const HostConfig& config, std::string& problem);

// The resources folder of this build (compiled in), for hosts given no --resources.
std::string defaultResourceDir();
