// Every JSON text from outside or from storage is read through parseJson: whatever the text,
// it must come back as a value or as a one-line failure, never as an exception that ends
// the process.
#include <gtest/gtest.h>

#include <string>

#include "game/progress/JsonText.h"

namespace {

// The tests hand parseJson texts that are too deep, just deep enough, malformed, or legal in only
// one of the two syntaxes. The result converts to bool and carries the value, the error and a
// tooDeep mark, which separates a depth refusal from an ordinary syntax error. Two small builders
// make the nested input; this one repeats the opening and then the closing text, so nested(2) is
// [[]].
std::string nested(int depth, const std::string& open = "[", const std::string& close = "]") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// A depth of 2 gives {"a":{"a":1}}. The innermost 1 keeps the text valid JSON, so nothing but its
// depth can get it refused.
std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    for (int i = 0; i < depth; ++i) text += "}";
    return text;
}

TEST(JsonText, TextNestedPastTheLimitIsRefusedAsMalformed) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The unterminated row must also report depth, not the missing brackets. The row at the limit
    // plus one, together with the next test, fixes the limit as inclusive.
    const Case cases[] = {
        {"arrays 2000 deep", nested(2000)},
        {"objects 2000 deep", nestedObjects(2000)},
        {"one level too deep", nested(kMaxJsonDepth + 1)},
        {"deep and unterminated", std::string(100000, '[')},
        {"deep inside a real document", "{\"POST_DATA\":{\"game_start\":" + nested(5000) + "}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Depth is refused under both syntaxes, so neither choice gets round the limit.
        for (JsonSyntax syntax : {JsonSyntax::Lenient, JsonSyntax::Strict}) {
            ParsedJson parsed = parseJson(c.text, syntax);
            EXPECT_FALSE(parsed);
            EXPECT_TRUE(parsed.tooDeep);
            EXPECT_TRUE(parsed.value.isNull());
            EXPECT_NE(parsed.error.find("deep"), std::string::npos) << parsed.error;
        }
    }
}

TEST(JsonText, NestingUpToTheLimitAndBracketsInsideStringsAreFine) {
    ParsedJson atLimit = parseJson(nested(kMaxJsonDepth));
    ASSERT_TRUE(atLimit) << atLimit.error;
    EXPECT_TRUE(atLimit.value.isArray());
    ASSERT_TRUE(parseJson(nestedObjects(kMaxJsonDepth)));

    // Brackets and escaped quotes inside strings are text, not nesting.
    const std::string text = "[\"" + std::string(5000, '[') + "\\\"{{{\"]";
    // Only the outer array counts. If the escaped quote were taken as the end of the string, the
    // three braces after it would raise the depth to 4.
    EXPECT_EQ(jsonNestingDepth(text), 1);
    ParsedJson inString = parseJson(text);
    ASSERT_TRUE(inString) << inString.error;
    EXPECT_EQ(inString.value[0].asString(), std::string(5000, '[') + "\"{{{");
}

TEST(JsonText, MalformedTextFailsWithOneLineAndAnEmptyValue) {
    const char* cases[] = {"", "{\"a\":", "not json", "[1,,2]", "{\"a\" 1}", "\"unterminated"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        ParsedJson parsed = parseJson(text);
        EXPECT_FALSE(parsed);
        // These texts are shallow, so the failure has to come from syntax alone.
        EXPECT_FALSE(parsed.tooDeep);
        EXPECT_TRUE(parsed.value.isNull());
        EXPECT_FALSE(parsed.error.empty());
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

TEST(JsonText, StrictSyntaxTakesOneDocumentAndNothingMore) {
    struct Case {
        const char* text;
        bool lenient;
        bool strict;
    };
    // Lenient accepts text after the document, comments, repeated keys and a bare number at the
    // top; Strict refuses each of these.
    const Case cases[] = {
        {"{\"a\":1}", true, true},
        {"[1,2]", true, true},
        {"{\"a\":1} trailing", true, false},
        {"// note\n{\"a\":1}", true, false},
        {"{\"a\":1,\"a\":2}", true, false},
        {"7", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(static_cast<bool>(parseJson(c.text, JsonSyntax::Lenient)), c.lenient);
        EXPECT_EQ(static_cast<bool>(parseJson(c.text, JsonSyntax::Strict)), c.strict);
    }
}

}  // namespace
