// Which keys and values the preference file may write as they are: any conforming XML
// reader must give back exactly these bytes. Everything else is hex-encoded.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Hex.h"
#include "engine/io/XmlText.h"

namespace {

TEST(XmlText, OnlyTextEveryXmlReaderGivesBackUnchangedFits) {
    struct Case {
        const char* name;
        // A std::string, since a char pointer would end the NUL row at "a" and lose two of its
        // three bytes.
        std::string text;
        bool asText;
        bool asAttribute;
    };
    // The two columns differ where a reader changes whitespace in attributes only: a literal tab
    // in "a\tb" comes back as a space there, but survives as element text. A carriage return fails
    // both, because readers turn it into a newline. The malformed rows sit just outside UTF-8's
    // limits: \xf4\x90\x80\x80 would decode to U+110000, one past the last code point.
    const Case cases[] = {
        {"Base64", "TnpNNU9EUTNMakF3TURBd01BPT0=", true, true},
        {"JSON with markup", "[{\"a\":\"<&>\"}]\n", true, false},
        {"empty", "", true, true},
        {"tab", "a\tb", true, false},
        {"Chinese", "\xe6\x98\x9f", true, true},
        {"a four-byte character", "\xf0\x9f\x8d\xac", true, true},
        {"carriage return", "a\rb", false, false},
        {"NUL", std::string("a\0b", 3), false, false},
        {"other control bytes", "\x01\x1f", false, false},
        {"a lone continuation byte", "\x80", false, false},
        {"an overlong slash", "\xc0\xaf", false, false},
        {"a surrogate", "\xed\xa0\x80", false, false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false, false},
        {"U+FFFE", "\xef\xbf\xbe", false, false},
        {"cut short", "\xe6\x98", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eng::fitsXml(c.text, false), c.asText);
        EXPECT_EQ(eng::fitsXml(c.text, true), c.asAttribute);
    }
}

TEST(XmlText, HexCarriesEveryByteAndRefusesWhatIsNotHex) {
    std::string every;
    // The counter is an int because an unsigned char would wrap before reaching 256.
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    EXPECT_EQ(eng::hexDecode(eng::hexEncode(every)), every);
    EXPECT_EQ(eng::hexEncode("\x01\xff"), "01ff");
    // "0" has odd length, while "01 2" has an even length and fails on its space.
    for (const char* bad : {"0", "0g", "zz", "01 2"}) EXPECT_FALSE(eng::hexDecode(bad).has_value()) << bad;
}

}  // namespace
