/*
 * Parses JSON with JsonCpp in two steps: a plain loop first measures the nesting, and only text
 * within the limit goes on to the recursive parser. Either way the caller gets a ParsedJson, its
 * error folded into one line on failure.
 */
#include "game/progress/JsonText.h"

#include <exception>
#include <memory>

namespace {

// The parser's report runs over several lines ("* Line 1, Column 5\n  Missing ','...");
// the caller logs one.
std::string oneLine(const std::string& report) {
    std::string out;
    for (char c : report) {
        const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (space) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else if (!(c == '*' && out.empty())) {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

int jsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash shields just the next character, so an escaped quote keeps the string
            // open and the brackets after it stay uncounted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > deepest) deepest = depth;
                break;
            case ']':
            case '}':
                // A stray closing bracket must not push the depth below zero, or later openings
                // would be undercounted: "]][[" measures 2.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

ParsedJson parseJson(std::string_view text, JsonSyntax syntax) {
    ParsedJson result;
    if (jsonNestingDepth(text) > kMaxJsonDepth) {
        result.tooDeep = true;
        result.error = "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
        return result;
    }
    Json::CharReaderBuilder builder;
    // strictMode sets a stackLimit of its own, so it has to run before the override below.
    if (syntax == JsonSyntax::Strict) Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["collectComments"] = false;
    // One above ours: the scan above already refused deeper text, this only keeps the parser
    // from ever reaching its throw.
    builder["stackLimit"] = kMaxJsonDepth + 1;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        result.ok = reader->parse(text.data(), text.data() + text.size(), &result.value, &errors);
    } catch (const std::exception& e) {
        result.ok = false;
        errors = e.what();
    }
    if (!result.ok) {
        // A failed parse may leave a partial value behind; callers get null instead.
        result.value = Json::Value();
        result.error = oneLine(errors);
        if (result.error.empty()) result.error = "not JSON";
    }
    return result;
}
