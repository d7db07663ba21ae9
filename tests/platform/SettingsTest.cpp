// Settings feed the maker's page and the analytics server: a bad file must leave every
// default in place, and a good one overrides only what it names.
#include <gtest/gtest.h>

#include <fstream>

#include "game/shell/Settings.h"
#include "tests/store/TempDataFolder.h"

namespace {

// Each test writes a small JSON file into a private folder, loads it into the shared Settings
// object and reads keys back as text. The object outlives a test, so the destructor puts the
// defaults back for whoever runs next. Together the tests tell a file that can't be used as a
// whole, which fails the load, from a single unusable value, which is only skipped.
class SettingsTest : public ::testing::Test {
protected:
    ~SettingsTest() override { Settings::instance().resetToDefaults(); }
    std::string write(const std::string& text) {
        const std::string path = folder.file("settings.json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the caller loads it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    TempDataFolder folder;
};

TEST_F(SettingsTest, FileOverridesOnlyTheKeysItNames) {
    Settings& s = Settings::instance();
    ASSERT_TRUE(s.load(write(R"({"maker_url": "https://maker.example/", "retries": 3, "extra": "kept"})")));
    EXPECT_EQ(s.getString("maker_url"), "https://maker.example/");
    // A JSON number is read back as its text.
    EXPECT_EQ(s.getString("retries"), "3");
    EXPECT_EQ(s.getString("extra"), "kept");
    EXPECT_EQ(s.getString("analytics_separator"), "#sep#|");
    EXPECT_EQ(s.getString("no such key"), "");
}

TEST_F(SettingsTest, UnreadableFilesKeepTheDefaultsAndLogOnce) {
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "maker_url = x"},
        {"truncated", R"({"maker_url": "https://x)"},
        {"array", R"(["maker_url"])"},
        {"empty", ""},
        // Deeper than the JSON reader will go: it must read as malformed, not end the game.
        {"nested 2000 deep", "{\"maker_url\":" + std::string(2000, '[') + std::string(2000, ']') + "}"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // A changed value going in shows that a failed load returns to the defaults, and doesn't
        // just leave the current settings alone.
        Settings::instance().set("maker_url", "changed");
        LogLines log;
        EXPECT_FALSE(Settings::instance().load(write(text)));
        EXPECT_EQ(Settings::instance().getString("maker_url"), "https://gumdroprush.example/");
        EXPECT_EQ(log.lines.size(), 1u);
    }
    LogLines log;
    EXPECT_FALSE(Settings::instance().load(folder.file("absent.json")));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(Settings::instance().load("")) << "no file given: defaults, no complaint";
}

TEST_F(SettingsTest, NestedValuesAreIgnoredWithALine) {
    LogLines log;
    // The object is passed over with one log line, while the load succeeds and the other key still
    // takes effect.
    EXPECT_TRUE(Settings::instance().load(write(R"({"maker_url": {"a": 1}, "analytics_url": "http://127.0.0.1:9/"})")));
    EXPECT_EQ(Settings::instance().getString("maker_url"), "https://gumdroprush.example/");
    EXPECT_EQ(Settings::instance().getString("analytics_url"), "http://127.0.0.1:9/");
    EXPECT_EQ(log.count("maker_url"), 1);
}

}  // namespace
