#include "tools/artgen/Json.h"

#include "tools/artgen/Image.h"

#include <memory>

namespace artgen {

Json::Value loadJson(const std::string& path) {
    std::string text = readFile(path);
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
        fail(path + ": " + errors);
    return root;
}

const Json::Value& need(const Json::Value& obj, const char* key, const std::string& where) {
    if (!obj.isObject() || !obj.isMember(key)) fail(where + ": missing \"" + key + "\"");
    return obj[key];
}

double numberOr(const Json::Value& obj, const char* key, double fallback) {
    return obj.isObject() && obj.isMember(key) ? obj[key].asDouble() : fallback;
}

std::string stringOr(const Json::Value& obj, const char* key, const std::string& fallback) {
    return obj.isObject() && obj.isMember(key) ? obj[key].asString() : fallback;
}

}  // namespace artgen
