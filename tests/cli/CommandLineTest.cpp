// The readers every program's command line shares: one rule for a frame size and for a
// language, whichever host reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cli/CommandLine.h"

namespace {

TEST(CommandLine, FrameSizesWithinTheSidesAHostOpens) {
    const struct {
        const char* text;
        int width;  // 0: refused
        int height;
    } cases[] = {
        {"480x720", 480, 720}, {"64x64", 64, 64},    {"16384x16384", 16384, 16384}, {"640X960", 640, 960},
        {"63x720", 0, 0},      {"720x63", 0, 0},     {"0x720", 0, 0},              {"10x10", 0, 0},
        {"16385x720", 0, 0},   {"99999999999x720", 0, 0}, {"720", 0, 0},           {"720x", 0, 0},
        {"x720", 0, 0},        {"+720x720", 0, 0},   {" 720x720", 0, 0},           {"720x720x1", 0, 0},
        {"720x720px", 0, 0},   {"-720x720", 0, 0},   {"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int width = 1, height = 1;
        const std::string problem = cli::readFrame(c.text, width, height);
        if (c.width == 0) {
            EXPECT_EQ(problem, std::string("--frame wants WxH with both sides 64..16384, not '") + c.text + "'");
            EXPECT_EQ(width, 1) << "a refused size leaves the frame as it was";
            EXPECT_EQ(height, 1);
        } else {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
}

TEST(CommandLine, OnlyTheLanguagesTheGameHas) {
    for (const char* good : {"zh", "en"}) {
        std::string lang;
        EXPECT_EQ(cli::readLanguage(good, lang), "");
        EXPECT_EQ(lang, good);
    }
    for (const char* bad : {"fr", "ZH", "en_US", "", "zh "}) {
        std::string lang = "en";
        EXPECT_EQ(cli::readLanguage(bad, lang), std::string("--lang is zh or en, not '") + bad + "'");
        EXPECT_EQ(lang, "en");
    }
}

TEST(CommandLine, HelpAndVersionAnywhereOnTheLineAreAnsweredFirst) {
    const struct {
        std::vector<const char*> words;
        cli::Ask ask;
    } cases[] = {
        {{"p"}, cli::Ask::Run},
        {{"p", "--frame", "10x10", "--help"}, cli::Ask::Help},
        {{"p", "serve", "-h"}, cli::Ask::Help},
        {{"p", "--version", "--bogus"}, cli::Ask::Version},
        {{"p", "--lang", "en", "script.scn"}, cli::Ask::Run},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::asked(static_cast<int>(c.words.size()), c.words.data()), c.ask) << c.words.back();
    }
}

TEST(CommandLine, AFlagAtTheEndOfTheLineNeedsItsValue) {
    const char* words[] = {"p", "--data", "/tmp/d", "--lang"};
    cli::Args args(4, words);
    std::string value;
    ASSERT_TRUE(args.next());
    EXPECT_TRUE(args.is("--data"));
    EXPECT_EQ(args.value(value), "");
    EXPECT_EQ(value, "/tmp/d");
    ASSERT_TRUE(args.next());
    EXPECT_EQ(args.value(value), "--lang needs a value");
    EXPECT_FALSE(args.next());
}

}  // namespace
