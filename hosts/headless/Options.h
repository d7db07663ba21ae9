#pragma once
#include <string>

#include "hosts/common/AdMode.h"

struct HeadlessOptions {
    std::string dataDir;       // empty: a new temporary folder
    std::string lang = "en";
    int frameWidth = 640;
    int frameHeight = 960;
    double clock = -1;         // < 0: the real time at launch
    std::string settings;
    std::string resources;     // empty: the build's resources folder
    std::string start;         // "classic", "step" or "time": open that screen as the menu would
    bool noHost = false;
    // What hasBannerAd answers: stand-in (1, the layout scripts always played) or none (0).
    AdMode ads = AdMode::StandIn;
    bool reducedMotion = false;  // turn down what moves for show (docs/settings.md)
    double lockWait = 0;       // seconds `boot` waits for another game to leave the data folder
    std::string script;        // empty or "-": standard input
};

// Returns an empty string on success, else the usage problem. --help and --version are
// answered before (engine/cli/CommandLine.h).
std::string parseOptions(int argc, char** argv, HeadlessOptions& out);
const char* usageText();
