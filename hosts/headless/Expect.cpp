/*
 * Finds a value in a JSON tree by dotted path, turns expected text into JSON and compares two such
 * values under an operator given as text. Failures come back as ordinary results, null or false,
 * so a missing path looks the same as a stored null.
 */
#include "hosts/headless/Expect.h"

#include <cstdlib>
#include <sstream>

#include "game/progress/JsonText.h"

Json::Value lookupPath(const Json::Value& root, const std::string& path) {
    // An empty path yields no parts and returns the root itself.
    const Json::Value* node = &root;
    std::istringstream in(path);
    std::string part;
    while (std::getline(in, part, '.')) {
        if (node->isObject() && node->isMember(part)) {
            // Objects are tried first, so a part made of digits is a key there and an index only
            // in an array.
            node = &(*node)[part];
        } else if (node->isArray() && !part.empty() && part.find_first_not_of("0123456789") == std::string::npos) {
            Json::ArrayIndex index = static_cast<Json::ArrayIndex>(std::strtoul(part.c_str(), nullptr, 10));
            if (index >= node->size()) return Json::Value::null;
            node = &(*node)[index];
        } else {
            return Json::Value::null;
        }
    }
    return *node;
}

Json::Value parseExpectedValue(const std::string& text) {
    if (ParsedJson parsed = parseJson(text); !text.empty() && parsed) return parsed.value;
    // Text that does not parse becomes a plain string: 12 gives a number, a bare word stays
    // itself.
    return Json::Value(text);
}

bool compareValues(const Json::Value& found, const std::string& op, const Json::Value& expected) {
    int order = 0;
    bool comparable = true;
    // Numbers compare as doubles, so 3 equals 3.0; booleans stay out, so true does not equal 1.
    if (found.isNumeric() && expected.isNumeric() && !found.isBool() && !expected.isBool()) {
        double a = found.asDouble(), b = expected.asDouble();
        order = a < b ? -1 : (a > b ? 1 : 0);
    } else if (found.isString() && expected.isString()) {
        int c = found.asString().compare(expected.asString());
        order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        comparable = false;
    }
    if (op == "==") return comparable ? order == 0 : found == expected;
    if (op == "!=") return comparable ? order != 0 : !(found == expected);
    // Mixed or other types have no order, so even <= fails for them.
    if (!comparable) return false;
    if (op == "<") return order < 0;
    if (op == "<=") return order <= 0;
    if (op == ">") return order > 0;
    if (op == ">=") return order >= 0;
    return false;
}
