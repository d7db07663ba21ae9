#pragma once
// What the collector must agree on with the game: the path it accepts uploads at (from the
// game's analytics_url) and the two signing values. Read from the same JSON settings file
// the game takes with --settings, with the same defaults (docs/settings.md).
#include <string>

struct CollectorConfig {
    std::string uploadPath;
    std::string signingConstant;
    std::string separator;
    bool usingDefaultConstant = true;
};

// False (with the reason in *error) when the file cannot be read or is not a JSON object.
// An empty path gives the defaults.
bool loadCollectorConfig(const std::string& settingsPath, CollectorConfig& config, std::string* error);

// "/collect/" for "http://127.0.0.1:8765/collect/"; "/" when the URL has no path.
std::string pathOfUrl(const std::string& url);
