#pragma once
// `expect PATH OP VALUE` against a dump.
#include <json/json.h>

#include <string>

#include "game/shell/StateDump.h"  // compactJson

// Follows a dotted path ("progress.level", "board.grid.0.3"); null when it leads nowhere.
Json::Value lookupPath(const Json::Value& root, const std::string& path);

// VALUE is JSON when it parses as JSON, otherwise the bare word as a string.
Json::Value parseExpectedValue(const std::string& text);

// True when `found OP expected` holds. Numbers compare as numbers, strings by bytes;
// ordering between other kinds is false.
bool compareValues(const Json::Value& found, const std::string& op, const Json::Value& expected);
