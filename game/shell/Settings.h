#pragma once
// The game's settings: one JSON object read at start-up. Every key has a documented
// default (docs/settings.md); a settings file given with --settings overrides them.
// Bad or missing files keep the defaults and log one line.
#include <map>
#include <string>

#include "game/analytics/lmAnalysis.h"

class Settings {
public:
    // The game session's settings (engine/app/Session.h).
    static Settings& instance();

    // Restores the defaults, then applies the JSON object in the file (if a path is given).
    // Returns false (and logs) when the file cannot be read or is not a JSON object.
    // The file is read as given (a pipe too), up to a size no settings file reaches.
    bool load(const std::string& path);
    // The same for text already read; `name` is only for the log line.
    bool loadText(const std::string& text, const std::string& name);
    void resetToDefaults();

    std::string getString(const std::string& key) const;
    // The analytics keys, as the uploads need them.
    AnalyticsSettings analytics() const;
    void set(const std::string& key, const std::string& value);

private:
    Settings();
    std::map<std::string, std::string> values_;
};
