/*
 * Loads recipe files and reads their members in two ways: need treats an absent key as an error,
 * while numberOr and stringOr put a fallback in its place.
 */
#include "tools/artgen/Json.h"

#include "game/progress/JsonText.h"
#include "tools/artgen/Image.h"

namespace artgen {

Json::Value loadJson(const std::string& path) {
    ParsedJson parsed = parseJson(readFile(path));
    if (!parsed) fail(path + ": " + parsed.error);
    return parsed.value;
}

const Json::Value& need(const Json::Value& obj, const char* key, const std::string& where) {
    if (!obj.isObject() || !obj.isMember(key)) fail(where + ": missing \"" + key + "\"");
    return obj[key];
}

double numberOr(const Json::Value& obj, const char* key, double fallback) {
    // A key that is present but null is still converted, and jsoncpp turns null into 0, so the
    // fallback covers absence only.
    return obj.isObject() && obj.isMember(key) ? obj[key].asDouble() : fallback;
}

std::string stringOr(const Json::Value& obj, const char* key, const std::string& fallback) {
    return obj.isObject() && obj.isMember(key) ? obj[key].asString() : fallback;
}

}  // namespace artgen
