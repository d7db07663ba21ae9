// What the JNI backend relies on without a virtual machine: the UTF-8 <-> UTF-16 conversion
// its strings cross through, and the signatures it knows how to call.
#include <gtest/gtest.h>

#include "engine/host/HostSignature.h"
#include "engine/host/Utf16.h"

namespace {

using eng::HostSignature;
using eng::utf16ToUtf8;
using eng::utf8ToUtf16;

// These tests check two pieces of the host bridge as plain functions: text conversion in both
// directions, and the parser that decides which method signatures can be called. Well-formed rows
// are compared both ways. Malformed UTF-8 is compared one way only, because a replacement
// character no longer tells which bytes it stood for. Signatures are sorted into those that parse,
// with their string count and result kind, and those that must be refused.
struct TextCase {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

TEST(HostStrings, WellFormedTextRoundTripsThroughUtf16) {
    // The emoji row shows the surrogate arithmetic: U+1F600 less 0x10000 is 0xF600, whose upper
    // bits 0x3D give D83D and whose low ten bits 0x200 give DE00.
    const TextCase cases[] = {
        {"empty", "", u""},
        {"ascii", "getDeviceID", u"getDeviceID"},
        {"two-byte", "\xC3\xA9", u"\u00E9"},
        {"chinese", "\xE6\xB6\x88\xE7\x81\xAD\xE6\x98\x9F\xE6\x98\x9F", u"\u6D88\u706D\u661F\u661F"},
        {"last of the BMP", "\xEF\xBF\xBF", u"\uFFFF"},
        {"emoji, outside the BMP", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.what;
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.what;
    }
}

TEST(HostStrings, MalformedInputBecomesReplacementCharacters) {
    // A cut-off but valid start such as E6 B6 becomes one replacement character. Where the second
    // byte can't follow the lead, as in E0 80 or ED A0, every byte gets its own.
    const TextCase cases[] = {
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"truncated at the end", "a\xE6\xB6", u"a\uFFFD"},
        {"truncated before ascii", "\xE6\xB6z", u"\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        // The form a VM's modified UTF-8 gives an emoji: two encoded surrogates.
        {"encoded surrogates", "\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF", u"\uFFFD"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.what;

    const std::string replacement = "\xEF\xBF\xBD";
    // The literal is split because a hex escape takes all hex digits after it, and would swallow
    // the b.
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"a\xD83D" u"b")), "a" + replacement + "b") << "lone high surrogate";
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"\xDE00")), replacement) << "lone low surrogate";
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"\xDE00\xD83D")), replacement + replacement) << "pair in the wrong order";
}

TEST(HostStrings, SignaturesTheBackendCanCall) {
    using R = HostSignature::Result;
    struct Case {
        const char* text;
        std::size_t strings;
        R result;
    };
    const Case known[] = {
        {"()V", 0, R::Void},
        {"()I", 0, R::Int},
        {"()Ljava/lang/String;", 0, R::String},
        {"(Ljava/lang/String;)V", 1, R::Void},
        {"(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", 2, R::String},
    };
    for (const Case& c : known) {
        auto parsed = HostSignature::parse(c.text);
        // This must stop the test on failure, since the next lines dereference the result.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->stringParameters, c.strings) << c.text;
        EXPECT_EQ(parsed->result, c.result) << c.text;
    }
    // The whole text has to match: a missing semicolon, anything after the return type or an
    // unclosed list is refused.
    for (const char* unknown : {"", "V", "()", "()Z", "(I)V", "()Ljava/lang/Object;", "(Ljava/lang/String)V",
                                "()Ljava/lang/String;V", "(Ljava/lang/String;"}) {
        EXPECT_FALSE(HostSignature::parse(unknown)) << unknown;
    }
}

}  // namespace
