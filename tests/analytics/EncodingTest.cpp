// The key and value encodings in both states of the encode flag.
#include "tests/analytics/AnalyticsFixture.h"

#include "game/progress/Base64.h"
#include "game/progress/Md5.h"

namespace {

const std::vector<std::string>& samples() {
    // The fourth sample needs its explicit length of 5: built from a plain C string it would stop
    // at the leading zero byte and be empty. The last one is six bytes above 0x7f, which catches
    // sign mistakes.
    static const std::vector<std::string> texts = {
        "", "start_time", "abc_1700000000", std::string("\0\xff\x01 x", 5), "GameScene", "\xe4\xb8\xad\xe6\x96\x87"};
    return texts;
}

// The scrambler written out independently: every byte XOR the mask.
std::string xorMask(std::string text) {
    // XOR with the same mask undoes itself, so this both scrambles and restores: 'a' (0x61)
    // becomes 0x3B, and 0x3B becomes 'a' again.
    for (char& c : text) c = static_cast<char>(static_cast<unsigned char>(c) ^ 0x5A);
    return text;
}

}  // namespace

using EncodingTest = AnalyticsFixture;

TEST_F(EncodingTest, FlagOffLeavesKeysAndValuesAsTheyAre) {
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    // The flag is set on the analysis singleton alone, yet the queue's functions below must follow
    // it.
    a->setLmFlag(false);
    lmDataVector* q = lmDataVector::sharedlmDataVector();
    for (const std::string& text : samples()) {
        EXPECT_EQ(a->lmToEncode(text), text);
        EXPECT_EQ(a->lmMD5Encode(text), text);
        EXPECT_EQ(q->lmToEncode(text), text);
        EXPECT_EQ(q->lmMD5Encode(text), text);
    }
}

TEST_F(EncodingTest, FlagOnScramblesValuesAndHashesKeys) {
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    a->setLmFlag(true);
    lmDataVector* q = lmDataVector::sharedlmDataVector();
    for (const std::string& text : samples()) {
        const std::string value = a->lmToEncode(text);
        EXPECT_EQ(Base64Decode(value), xorMask(text));
        EXPECT_EQ(q->lmToEncode(text), value) << "the queue's twin reads the same flag";

        const std::string key = a->lmMD5Encode(text);
        EXPECT_EQ(Base64Decode(key), md5Hex(xorMask(text)));
        // The MD5 text is 32 characters whatever the input, and Base64 turns 32 bytes into 11
        // groups of 4, so even the empty key gives 44.
        EXPECT_EQ(key.size(), 44u);
        EXPECT_EQ(q->lmMD5Encode(text), key);
    }
}

TEST_F(EncodingTest, FlagOnEncodesProfileValuesButNotTheSignature) {
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    a->setLmDeviceID("abc");
    a->setLmFlag(true);
    Json::Value info = a->get_post_info();
    const std::string md5Key = a->lmMD5Encode("MD5");
    ASSERT_TRUE(info.isMember(md5Key));
    // A length of 32 shows the bare hex digest; had it been encoded like the other values it would
    // be 44 long.
    EXPECT_EQ(info[md5Key].asString().size(), 32u);
    EXPECT_EQ(info[md5Key].asString(), a->get_md5());
    // The post id joins the device id set above and the fixture's virtual launch second with an
    // underscore.
    EXPECT_EQ(Base64Decode(info[a->lmMD5Encode("post_id")].asString()), xorMask("abc_1700000000"));
    EXPECT_EQ(Base64Decode(info[a->lmMD5Encode("os_type")].asString()), xorMask("android"));
    EXPECT_FALSE(info.isMember("post_id"));
}
