// What the encrypted store must guarantee: typed values read back as written, absent keys
// give the caller's default, and the file never shows a key or value in the clear.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "game/progress/Base64.h"
#include "game/progress/Md5.h"
#include "tests/progress/ProgressFixture.h"

namespace {

using EncryptedStore = ProgressFixture;

// These tests follow a value through the store's layers. A setter turns the key into its MD5
// digest and the value into text encoded twice with Base64, and puts the pair among the
// PreferenceFile entries; flush sends the entries to the file. The tests look in at each level:
// through the typed getters, at the raw entries, and at the text of the file. Calling shutDown
// drops both the store and the entries, so what is read after it comes from disk.
bool isLowerHex32(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Only length and alphabet are checked here; the exact encoding is pinned by the comparisons with
// known values in the test that uses it.
bool isBase64(const std::string& s) {
    if (s.size() % 4 != 0) return false;
    for (char c : s)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=')) return false;
    return true;
}

TEST_F(EncryptedStore, TypedValuesSurviveAReboot) {
    store().setBoolForKey("continue", true);
    store().setIntegerForKey("numBombs", -70);
    store().setDoubleForKey("ratio", 0.125);
    store().setFloatForKey("volume", 0.5f);
    // The angle brackets and ampersand would break the XML file if they reached it unencoded, and
    // the star checks that multi-byte text comes back whole.
    store().setStringForKey("name", "gumdrop \xe6\x98\x9f <&>");
    store().flush();
    shutDown();
    EXPECT_TRUE(store().getBoolForKey("continue"));
    EXPECT_EQ(store().getIntegerForKey("numBombs"), -70);
    EXPECT_DOUBLE_EQ(store().getDoubleForKey("ratio"), 0.125);
    EXPECT_FLOAT_EQ(store().getFloatForKey("volume"), 0.5f);
    EXPECT_EQ(store().getStringForKey("name"), "gumdrop \xe6\x98\x9f <&>");
}

TEST_F(EncryptedStore, FileHoldsOnlyDigestKeysAndBase64Values) {
    store().setBoolForKey("continue", true);
    store().setIntegerForKey("curlevel", 12);
    store().setStringForKey("itemLabel", "popuphelp");
    store().flush();
    eng::PreferenceFile::instance().waitForWriter();

    const auto& entries = eng::PreferenceFile::instance().entries();
    // Three setters, three entries: the progress manager is not created in this test, so it adds
    // no keys of its own.
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(isLowerHex32(key)) << key;
        EXPECT_TRUE(isBase64(value)) << value;
    }
    // The word true becomes dHJ1ZQ== and then ZEhKMVpRPT0=.
    EXPECT_EQ(entries.at(md5Hex("continue")), Base64Encode(Base64Encode("true")));
    EXPECT_EQ(entries.at(md5Hex("curlevel")), "TVRJPQ==");  // Base64("MTI=") of "12"

    const std::string file = *eng::FileUtils::readFile(store().getXMLFilePath());
    // The number is searched for with its angle brackets because a bare 12 could turn up by chance
    // inside a digest.
    for (const char* clear : {"continue", "curlevel", "itemLabel", "true", "popuphelp", ">12<"}) {
        EXPECT_EQ(file.find(clear), std::string::npos) << clear << " is readable in\n" << file;
    }
}

TEST_F(EncryptedStore, AbsentKeysGiveTheCallersDefault) {
    EXPECT_EQ(store().getIntegerForKey("NumBombLeft", 2), 2);
    // Without a default the getters fall back to zero, false or empty text.
    EXPECT_EQ(store().getIntegerForKey("NumBombLeft"), 0);
    EXPECT_DOUBLE_EQ(store().getDoubleForKey("x", 1.5), 1.5);
    EXPECT_DOUBLE_EQ(store().getDoubleForKey("x"), 0.0);
    EXPECT_FLOAT_EQ(store().getFloatForKey("x", 2.25f), 2.25f);
    EXPECT_TRUE(store().getBoolForKey("x", true));
    EXPECT_FALSE(store().getBoolForKey("x"));
    EXPECT_EQ(store().getStringForKey("x", "fallback"), "fallback");
    EXPECT_EQ(store().getStringForKey("x"), "");
    EXPECT_TRUE(eng::PreferenceFile::instance().entries().empty()) << "reads must not write";
}

TEST_F(EncryptedStore, TextFormsAndCrossTypeReads) {
    store().setDoubleForKey("lasttimeinday", 739000.0);
    EXPECT_EQ(store().getStringForKey("lasttimeinday"), "739000.000000");
    // Doubles are stored with six decimals, and the integer getter reads the digits up to the
    // point.
    EXPECT_EQ(store().getIntegerForKey("lasttimeinday"), 739000);

    store().setIntegerForKey("n", 42);
    EXPECT_EQ(store().getStringForKey("n"), "42");
    EXPECT_DOUBLE_EQ(store().getDoubleForKey("n"), 42.0);
    // The stored 42 is not the word true, so the answer is false; the default of true applies only
    // when the key is absent.
    EXPECT_FALSE(store().getBoolForKey("n", true)) << "only the word true is true";

    store().setBoolForKey("b", false);
    EXPECT_EQ(store().getStringForKey("b"), "false");
    // The text false holds no number and reads as 0, not as the default 9, since the key exists.
    EXPECT_EQ(store().getIntegerForKey("b", 9), 0);
}

// The raw text goes straight into the entries, past the store's own encoding; the other fields are
// what each getter must make of it.
struct ForeignEntry {
    const char* name;
    std::string raw;  // stored value as some other writer left it
    int asInt;
    bool asBool;
    std::string asString;
};

TEST_F(EncryptedStore, EntriesWrittenBySomethingElseDecodeAsFarAsTheyGo) {
    // Text encoded once is still decoded twice: MjU= gives 25, and decoding that again leaves one
    // byte that is no number, hence 0. A newline at the end only stops the outer decoding, and a
    // number too large for an int is held at the maximum.
    const ForeignEntry cases[] = {
        {"plain text", "hello world", 0, false, Base64Decode(Base64Decode("hello world"))},
        {"single Base64 only", Base64Encode("25"), 0, false, Base64Decode("25")},
        {"double Base64 with newline", Base64Encode(Base64Encode("25")) + "\n", 25, false, "25"},
        {"huge number", Base64Encode(Base64Encode("99999999999999")), 2147483647, false,
         "99999999999999"},
        {"empty", "", 0, false, ""},
    };
    for (const ForeignEntry& c : cases) {
        SCOPED_TRACE(c.name);
        eng::PreferenceFile::instance().setString(md5Hex("k"), c.raw);
        // The defaults 7, true and d differ from every expected result, so they show that an entry
        // which exists, even an empty one, never falls back to the default.
        EXPECT_EQ(store().getIntegerForKey("k", 7), c.asInt);
        EXPECT_EQ(store().getBoolForKey("k", true), c.asBool);
        EXPECT_EQ(store().getStringForKey("k", "d"), c.asString);
    }
}

TEST_F(EncryptedStore, SettersDoNotWriteTheFileUntilFlush) {
    store().setIntegerForKey("numBombs", 5);
    EXPECT_FALSE(store().isXMLFileExist());
    store().flush();
    // The write finishes in the background, so the file may not exist yet when flush returns.
    eng::PreferenceFile::instance().waitForWriter();
    EXPECT_TRUE(store().isXMLFileExist());
    EXPECT_EQ(store().getXMLFilePath(), folder.file("UserDefault.xml"));
}

TEST_F(EncryptedStore, PurgeGivesANewInstanceOverTheSameEntries) {
    store().setIntegerForKey("numBombs", 5);
    // This drops the store object but not the entries, which belong to PreferenceFile. The 5 is
    // still found although nothing was flushed.
    UserDefaultEncrypt::purgeSharedUserDefault();
    EXPECT_EQ(UserDefaultEncrypt::sharedUserDefault()->getIntegerForKey("numBombs"), 5);
    EXPECT_TRUE(UserDefaultEncrypt::sharedUserDefault()->init());
}

}  // namespace
