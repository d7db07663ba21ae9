// Text in an upload is stored exactly as it came, in either store, or refused: NUL and
// anything that is not well-formed UTF-8 make the document malformed.
#include <gtest/gtest.h>

#include "game/shell/Settings.h"
#include "tests/support/UploadBodies.h"
#include "tools/collector/UploadCheck.h"

TEST(UploadCheck, TextThatIsNotCleanUtf8MakesTheDocumentMalformed) {
    Settings::instance().resetToDefaults();
    CollectorConfig config;
    ASSERT_TRUE(loadCollectorConfig("", config, nullptr));
    Json::Value queues;
    queues["items_info"].append(itemRecord(1, 1, 1700000000));
    queues["items_info"][0]["scene"] = "PLACEHOLDER";
    const std::string body = uploadBody(FakeInstallation(), 1700000000, queues);
    struct Case {
        const char* name;
        std::string text;  // as it stands between the quotes of the document
        UploadVerdict verdict;
    };
    const Case cases[] = {
        {"plain", "GameScene", UploadVerdict::Accepted},
        {"Chinese, written out", "\xe6\xb8\xb8\xe6\x88\x8f", UploadVerdict::Accepted},
        {"Chinese, escaped", "\\u6e38\\u620f", UploadVerdict::Accepted},
        {"outside the first plane, as a pair", "\\ud83c\\udf6c", UploadVerdict::Accepted},
        {"NUL, escaped", "Game\\u0000Scene", UploadVerdict::Malformed},
        {"half of a pair", "\\udf6c", UploadVerdict::Malformed},
        {"a byte that is never UTF-8", "Game\xffScene", UploadVerdict::Malformed},
        {"an overlong slash", "\xc0\xaf", UploadVerdict::Malformed},
        {"a sequence cut short", "\xe6\xb8", UploadVerdict::Malformed},
        {"a surrogate written out", "\xed\xb0\x80", UploadVerdict::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string document = body;
        document.replace(document.find("PLACEHOLDER"), 11, c.text);
        CheckedUpload upload;
        std::string reason;
        EXPECT_EQ(checkUpload(document, config, 1700000000, upload, &reason), c.verdict) << reason;
    }
}
