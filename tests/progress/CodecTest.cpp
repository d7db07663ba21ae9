// The store's file format and the analytics queue both depend on these codecs staying
// bit-exact, so the tables below pin the padding and stop rules rather than round trips only.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "game/progress/Base64.h"
#include "game/progress/Md5.h"
#include "game/progress/SimpleEncode.h"

namespace {

// Three codecs are pinned here against fixed vectors: Base64 in both directions, the MD5 hex
// digest, and the scrambler behind simple_encode and simple_decode. The Base64 vectors run as one
// parameterised test per row, named after the plain text. Separate tables cover where decoding
// stops, and loops over all 256 byte values catch sign and zero-byte mistakes.
struct Base64Case {
    std::string plain;
    std::string encoded;
};

// The fixture is empty; it exists to tie the row type to the tests that fetch it with GetParam.
class Base64Vectors : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Vectors, EncodesWithPaddingAndDecodesBack) {
    const Base64Case& c = GetParam();
    EXPECT_EQ(Base64Encode(c.plain), c.encoded);
    // The pointer overload gets an explicit length, so it has to agree with the string one even
    // for the row that is a single zero byte.
    EXPECT_EQ(Base64Encode(reinterpret_cast<const unsigned char*>(c.plain.data()),
                           static_cast<unsigned int>(c.plain.size())),
              c.encoded);
    EXPECT_EQ(Base64Decode(c.encoded), c.plain);
    // Three bytes become four characters and a short last group is padded: the 4 bytes of foob
    // give 8 characters.
    EXPECT_EQ(c.encoded.size() % 4, 0u);
}

// RFC 4648 section 10 plus bytes that exercise the high bits and the two last alphabet
// characters.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Vectors,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="},
                                           Base64Case{"fo", "Zm8="}, Base64Case{"foo", "Zm9v"},
                                           Base64Case{"foob", "Zm9vYg=="},
                                           Base64Case{"fooba", "Zm9vYmE="},
                                           Base64Case{"foobar", "Zm9vYmFy"},
                                           Base64Case{std::string("\0", 1), "AA=="},
                                           Base64Case{"\xff\xff\xff", "////"},
                                           Base64Case{"\xfb\xef\xbe", "++++"},
                                           Base64Case{"739000.000000", "NzM5MDAwLjAwMDAwMA=="}),
                         [](const ::testing::TestParamInfo<Base64Case>& info) {
                             // Letters stay as they are; anything else is spelled in hex.
                             std::string name = info.param.plain.empty() ? "empty" : "";
                             // Test names may hold only letters, digits and underscores, and must
                             // differ. The dot in 739000.000000 becomes _x2e, and three FF bytes
                             // become _xff_xff_xff. The loop variable is unsigned because a
                             // negative char is not valid for isalnum and would index kHex out of
                             // range.
                             for (unsigned char c : info.param.plain) {
                                 static const char kHex[] = "0123456789abcdef";
                                 if (std::isalnum(c)) name += static_cast<char>(c);
                                 else name += std::string("_x") + kHex[c >> 4] + kHex[c & 15];
                             }
                             return name;
                         });

TEST(Base64Encode, NullPointerGivesEmptyText) {
    // The length of 5 is not trusted when there is no data to read.
    EXPECT_EQ(Base64Encode(nullptr, 5), "");
}

struct StopCase {
    const char* name;
    std::string input;
    std::string expected;
};

TEST(Base64Decode, StopsAtPaddingOrForeignCharacterAndIgnoresTheRest) {
    // Leftover characters carry 6 bits each. After Zm9v, the three characters YmE hold 18 bits and
    // give two bytes, two hold 12 bits and give one, and a single one holds less than a byte and
    // is dropped.
    const StopCase cases[] = {
        {"trailing newline", "Zm9vYmFy\n", "foobar"},
        {"text after padding", "Zm8=Zm9v", "fo"},
        {"space in the middle", "Zm9v YmFy", "foo"},
        {"dash is not in the alphabet", "Zm9v-mFy", "foo"},
        {"url-safe underscore stops", "Zm9v_mFy", "foo"},
        {"three leftover characters give two bytes", "Zm9vYmE", "fooba"},
        {"two leftover characters give one byte", "Zm9vYg", "foob"},
        {"single leftover character gives nothing", "Zm9vY", "foo"},
        {"only padding", "====", ""},
        {"not base64 at all", "<xml>", ""},
        {"high byte stops", "Zm9v\xc3\xa9", "foo"},
    };
    for (const StopCase& c : cases) {
        EXPECT_EQ(Base64Decode(c.input), c.expected) << c.name;
    }
}

TEST(Base64, EveryByteValueSurvivesARoundTrip) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // Since 37 leaves remainder 1 when divided by 3, the lengths 0, 37, 74 and so on up to 222 go
    // through all three padding cases.
    for (size_t len = 0; len <= all.size(); len += 37) {
        const std::string part = all.substr(0, len);
        EXPECT_EQ(Base64Decode(Base64Encode(part)), part) << "length " << len;
    }
    // The steps of 37 pass over the full 256 bytes, so that length is tested by itself.
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}

TEST(Md5Hex, MatchesRfc1321TestSuite) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The last two inputs, 62 and 80 bytes long, need a second 64-byte block once the padding and
    // length are added.
    for (const auto& [input, digest] : vectors) {
        EXPECT_EQ(md5Hex(input), digest) << '"' << input << '"';
    }
}

TEST(Md5Hex, HashesEmbeddedZeroBytes) {
    // A key containing NUL must not be cut at it.
    EXPECT_NE(md5Hex(std::string("a\0b", 3)), md5Hex("a"));
    // 128 bits at four bits per hex digit.
    EXPECT_EQ(md5Hex(std::string("a\0b", 3)).size(), 32u);
}

TEST(SimpleEncode, DecodeUndoesEncodeForEveryByteAndHidesTheText) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // The lone zero byte needs its explicit length; built from the bare literal, the string would
    // be empty.
    const std::string samples[] = {"", std::string("\0", 1), "\xff", all,
                                   "{\"level\":3,\"score\":2500}"};
    for (const std::string& s : samples) {
        EXPECT_EQ(simple_decode(simple_encode(s)), s);
        // Empty text is left out because its scrambled form can't differ from it.
        if (!s.empty()) {
            const std::string scrambled = simple_encode(s);
            EXPECT_EQ(scrambled.size(), s.size());
            EXPECT_NE(scrambled, s);
        }
    }
}

TEST(SimpleEncode, ScramblesInPlaceAndReturnsTheResult) {
    simpleEncode codec;
    std::string text = "queue";
    // The argument itself is overwritten, so a caller who still needs the plain text must keep a
    // copy or run SimDecode on it.
    const std::string returned = codec.SimEncode(text);
    EXPECT_EQ(returned, text);
    EXPECT_NE(text, "queue");
    codec.SimDecode(text);
    EXPECT_EQ(text, "queue");
}

}  // namespace
