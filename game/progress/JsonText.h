#pragma once
// The one way this program reads JSON that came from outside or from storage: settings
// files, stored analytics queues, scenario values, upload bodies, art recipes. It never
// throws: text nested deeper than kMaxJsonDepth is refused before the parser sees it (the
// parser recurses once per level and throws past its own limit, which would end the
// process), and anything else the parser objects to comes back as a failure with one line
// saying why, so each caller falls back exactly as it does for any other malformed text.
#include <json/json.h>

#include <string>
#include <string_view>

// Far deeper than anything this program writes or reads (the deepest is an upload body,
// four levels), far shallower than what would strain the stack.
constexpr int kMaxJsonDepth = 100;

enum class JsonSyntax {
    Lenient,  // the parser's defaults: comments allowed, anything after the value ignored
    Strict,   // exactly one JSON object or array and nothing else (what a server should take)
};

struct ParsedJson {
    Json::Value value;
    bool ok = false;
    bool tooDeep = false;  // refused for its nesting alone
    std::string error;     // one line, empty when ok
    explicit operator bool() const { return ok; }
};

ParsedJson parseJson(std::string_view text, JsonSyntax syntax = JsonSyntax::Lenient);

// How deeply arrays and objects nest in the text (brackets inside strings do not count).
int jsonNestingDepth(std::string_view text);
