/*
 * Works out the upload path and the two signing values from an optional JSON settings file. The
 * defaults go in first and the file's text values replace them one by one, so a partial file is
 * enough. The upload path is cut from the URL last, once it is known which URL counts.
 */
#include "tools/collector/CollectorConfig.h"

#include <fstream>
#include <sstream>

#include "game/progress/JsonText.h"

namespace {
// Keep in step with the game's defaults in docs/settings.md: a fresh checkout of the game
// must be able to post to a fresh collector.
const char* const kDefaultUrl = "http://127.0.0.1:8765/collect/";
const char* const kDefaultConstant = "gd7Rk2Qm";
const char* const kDefaultSeparator = "#sep#|";
}  // namespace

std::string pathOfUrl(const std::string& url) {
    std::size_t scheme = url.find("://");
    std::size_t start = scheme == std::string::npos ? 0 : url.find('/', scheme + 3);
    if (start == std::string::npos) return "/";
    std::string path = url.substr(start);
    std::size_t end = path.find_first_of("?#");
    if (end != std::string::npos) path.resize(end);
    return path.empty() ? "/" : path;
}

bool loadCollectorConfig(const std::string& settingsPath, CollectorConfig& config, std::string* error) {
    std::string url = kDefaultUrl;
    config.signingConstant = kDefaultConstant;
    config.separator = kDefaultSeparator;
    config.usingDefaultConstant = true;
    if (!settingsPath.empty()) {
        std::ifstream in(settingsPath, std::ios::binary);
        if (!in) {
            if (error) *error = "cannot read " + settingsPath;
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string data = text.str();
        const ParsedJson parsed = parseJson(data);
        if (!parsed || !parsed.value.isObject()) {
            if (error) *error = settingsPath + " is not a JSON object" + (parsed ? "" : " (" + parsed.error + ")");
            return false;
        }
        const Json::Value& root = parsed.value;
        // A member that is missing or not a string leaves the default in place and is not an
        // error.
        if (root["analytics_url"].isString()) url = root["analytics_url"].asString();
        if (root["analytics_signing_constant"].isString()) {
            config.signingConstant = root["analytics_signing_constant"].asString();
            // Compared by content, so a file that spells out the default constant still counts as
            // using it.
            config.usingDefaultConstant = config.signingConstant == kDefaultConstant;
        }
        if (root["analytics_separator"].isString()) config.separator = root["analytics_separator"].asString();
    }
    config.uploadPath = pathOfUrl(url);
    return true;
}
