/*
 * Holds the game's settings as text under string keys, seeded from a built-in table and overlaid
 * by a JSON object. load checks the read and hands the text to loadText; both go back to the
 * defaults first, so an earlier load or set leaves nothing behind. Turning a value into a number
 * or flag is left to whoever reads it by key.
 */
#include "game/shell/Settings.h"

#include "engine/app/Session.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "game/progress/JsonText.h"

namespace {
constexpr std::size_t kMaxSettingsBytes = 1u << 20;

// Keep in step with docs/settings.md.
const std::map<std::string, std::string>& defaults() {
    static const std::map<std::string, std::string> table = {
        {"maker_url", "https://gumdroprush.example/"},
        {"analytics_url", "http://127.0.0.1:8765/collect/"},
        {"analytics_signing_constant", "gd7Rk2Qm"},
        {"analytics_separator", "#sep#|"},
        {"best_found_nodes", "400000"},
        {"best_found_wait", "false"},
        {"reduced_motion", "false"},
    };
    return table;
}
}  // namespace

Settings& Settings::instance() {
    // The constructor is private, so std::make_unique could not reach it; this lambda can, being
    // inside a member.
    return eng::Session::current().keep<Settings>([] { return std::unique_ptr<Settings>(new Settings); });
}

Settings::Settings() { resetToDefaults(); }

void Settings::resetToDefaults() { values_ = defaults(); }

bool Settings::load(const std::string& path) {
    // Needed although loadText resets too: the early returns below leave before it is reached.
    resetToDefaults();
    if (path.empty()) return true;
    // A pipe may carry the settings; a few keys never take a megabyte.
    const eng::FileUtils::ReadResult read =
        eng::FileUtils::readFileChecked(path, eng::FileUtils::givenFileRules(kMaxSettingsBytes));
    if (read.status != eng::FileUtils::ReadResult::Status::Ok) {
        eng::logLine("settings: cannot read %s (%s); using defaults", path.c_str(),
                     read.status == eng::FileUtils::ReadResult::Status::Missing ? "not found" : read.problem.c_str());
        return false;
    }
    return loadText(read.data, path);
}

bool Settings::loadText(const std::string& text, const std::string& name) {
    resetToDefaults();
    const ParsedJson parsed = parseJson(text);
    if (!parsed || !parsed.value.isObject()) {
        eng::logLine("settings: %s is not a JSON object (%s); using defaults", name.c_str(),
                     parsed ? "another JSON value" : parsed.error.c_str());
        return false;
    }
    const Json::Value& root = parsed.value;
    for (const auto& name : root.getMemberNames()) {
        const Json::Value& v = root[name];
        // Numbers and flags become text as well: 400000 is stored as "400000" and true as "true".
        // Null, arrays and objects leave the key's default in place; a key without a default is
        // stored all the same.
        if (v.isString()) values_[name] = v.asString();
        else if (v.isNumeric() || v.isBool()) values_[name] = v.asString();
        else eng::logLine("settings: key %s ignored (not a text or number)", name.c_str());
    }
    return true;
}

std::string Settings::getString(const std::string& key) const {
    auto it = values_.find(key);
    // An unknown key reads the same as one set to empty text.
    return it == values_.end() ? std::string() : it->second;
}

AnalyticsSettings Settings::analytics() const {
    return {getString("analytics_url"), getString("analytics_signing_constant"), getString("analytics_separator")};
}

void Settings::set(const std::string& key, const std::string& value) { values_[key] = value; }
