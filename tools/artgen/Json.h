#pragma once
// Reading artgen's JSON recipes; a broken recipe stops the build with the file's name.
#include <json/json.h>

#include <string>

namespace artgen {

Json::Value loadJson(const std::string& path);
// A member that must be present, with a message naming the recipe and the key.
const Json::Value& need(const Json::Value& obj, const char* key, const std::string& where);
double numberOr(const Json::Value& obj, const char* key, double fallback);
std::string stringOr(const Json::Value& obj, const char* key, const std::string& fallback);

}  // namespace artgen
