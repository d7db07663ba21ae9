/*
 * Feeds small plist texts to the parser and checks the tree of values that comes back, the
 * fallbacks its accessors give, and the log line a refused text leaves. Most cases pass strings
 * straight to the parse functions, wrapped by plistDoc where a plist document is needed, so they
 * need no files or session. The last case goes through RenderTest instead, because it needs a
 * resource folder and captured log lines.
 */
#include "engine/io/Plist.h"

#include "tests/render/RenderFixture.h"

using eng::PlistValue;

TEST(Plist, ReadsEveryValueKindInOrder) {
    auto v = eng::parsePlist(plistDoc(R"(<dict>
        <key>name</key><string>candy &amp; co</string>
        <key>count</key><integer>-42</integer>
        <key>ratio</key><real>0.25</real>
        <key>on</key><true/>
        <key>off</key><false/>
        <key>list</key><array><integer>1</integer><string>two</string><dict/></array>
        <key>nested</key><dict><key>deep</key><string>中文</string></dict>
      </dict>)"), "t");
    ASSERT_TRUE(v.has_value());
    // Keys come back in document order; sorted, "count" would stand before "name".
    EXPECT_EQ(v->keys(), (std::vector<std::string>{"name", "count", "ratio", "on", "off", "list", "nested"}));
    EXPECT_EQ((*v)["name"].asString(), "candy & co");
    EXPECT_EQ((*v)["count"].asInteger(), -42);
    EXPECT_DOUBLE_EQ((*v)["ratio"].asNumber(), 0.25);
    EXPECT_TRUE((*v)["on"].asBool());
    // The fallback is true, so a false result can only come from the parsed value.
    EXPECT_FALSE((*v)["off"].asBool(true));
    ASSERT_EQ((*v)["list"].size(), 3u);
    EXPECT_EQ((*v)["list"].at(1).asString(), "two");
    EXPECT_TRUE((*v)["list"].at(2).isDict());
    EXPECT_EQ((*v)["nested"]["deep"].asString(), "中文");
    // Missing keys chain to None and take the fallback.
    EXPECT_TRUE((*v)["nope"]["deeper"].isNone());
    EXPECT_DOUBLE_EQ((*v)["nope"].asNumber(7), 7);
}

// Numbers held in strings convert with the blanks around them ignored, text that is no number
// gives the fallback, and 3.9 read as an integer loses its fraction and gives 3.
TEST(Plist, LenientConversionsMatchWhatExportersWrite) {
    auto v = eng::parsePlist(plistDoc("<dict><key>a</key><string> 12 </string><key>b</key><string>1.5</string>"
                                      "<key>c</key><string>x</string><key>d</key><real>3.9</real></dict>"), "t");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["a"].asInteger(), 12);
    EXPECT_DOUBLE_EQ((*v)["b"].asNumber(), 1.5);
    EXPECT_DOUBLE_EQ((*v)["c"].asNumber(-1), -1);
    EXPECT_EQ((*v)["d"].asInteger(), 3);
}

// A real no integer can hold (the fuzzer's first find: converting it was undefined).
TEST(Plist, ARealPastTheIntegersHasNoIntegerToGive) {
    // A signed 64-bit integer ends near 9.22e18 on either side of zero, so 2.2e50 and -1e19 fall
    // outside and yield the fallback 7, as does nan, while 9.2e18 still fits and converts exactly.
    auto v = eng::parsePlist(plistDoc("<dict><key>big</key><real>2.2e50</real><key>low</key><real>-1e19</real>"
                                      "<key>nan</key><real>nan</real><key>top</key><real>9.2e18</real></dict>"),
                             "t");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["big"].asInteger(7), 7);
    EXPECT_EQ((*v)["low"].asInteger(7), 7);
    EXPECT_EQ((*v)["nan"].asInteger(7), 7);
    EXPECT_EQ((*v)["top"].asInteger(7), 9200000000000000000);
}

TEST(Plist, MalformedFilesAreRefusedWithOneClearLine) {
    // The truncated case keeps 60 characters: 39 for the XML declaration with its newline and 21
    // for the opening plist tag, so the root is never closed.
    struct Case {
        const char* what;
        std::string text;
        const char* logFragment;
    } cases[] = {
        {"truncated", plistDoc("<dict><key>a</key><string>b</string>").substr(0, 60), "not well-formed"},
        {"empty", "", "not well-formed"},
        {"wrong root", "<?xml version=\"1.0\"?><html/>", "not <plist>"},
        {"empty plist", plistDoc(""), "holds no value"},
        {"key without value", plistDoc("<dict><key>a</key></dict>"), "has no value"},
        {"value without key", plistDoc("<dict><string>x</string></dict>"), "where a <key> was expected"},
        {"bad integer", plistDoc("<dict><key>n</key><integer>12abc</integer></dict>"), "bad <integer>"},
        {"bad real", plistDoc("<dict><key>n</key><real></real></dict>"), "bad <real>"},
        {"unknown element", plistDoc("<dict><key>n</key><data>AAAA</data></dict>"), "unsupported element <data>"},
        {"binary garbage", std::string("bplist00\x01\x02\xff", 11), "not well-formed"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        eng::setLogToStderr(false);
        // The listener writes into this round's vector by reference, so it has to be removed
        // before the vector goes out of scope.
        int id = eng::addLogListener([&](const std::string& l) { lines.push_back(l); });
        // EXPECT rather than ASSERT: a failure must still reach the two calls below that remove
        // the listener and turn stderr back on.
        EXPECT_FALSE(eng::parsePlist(c.text, "bad.plist").has_value()) << c.what;
        eng::removeLogListener(id);
        eng::setLogToStderr(true);
        // Stops here unless there is exactly one line, since the checks below index lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("bad.plist"), std::string::npos) << c.what;
        EXPECT_NE(lines[0].find(c.logFragment), std::string::npos) << c.what << ": " << lines[0];
    }
}

TEST(Plist, BraceFormsOfAtlases) {
    auto r = eng::parsePlistRect("{{2,4},{64,32}}");
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, eng::Rect(2, 4, 64, 32));
    auto spaced = eng::parsePlistRect(" { {0.5, -1} , {3,4} } ");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(*spaced, eng::Rect(0.5f, -1, 3, 4));
    auto p = eng::parsePlistPoint("{-3,1.5}");
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, eng::Vec2(-3, 1.5f));
    // Wrong counts, a missing comma, a missing closing brace, no braces and non-numbers each give
    // an empty result, not a partly filled rectangle.
    for (const char* bad : {"", "{1}", "{1,2,3}", "{{1,2},{3}}", "{{1,2}{3,4}}", "{{1,2},{3,4}", "1,2", "{a,b}"})
        EXPECT_FALSE(eng::parsePlistRect(bad)) << bad;
    EXPECT_FALSE(eng::parsePlistPoint("{1,2,3}"));
    EXPECT_FALSE(eng::parsePlistSize("{x,2}"));
}

TEST_F(RenderTest, MissingPlistResourceLogsItsName) {
    // SetUp has just emptied the resource folder, so no file of this name can be there.
    EXPECT_FALSE(eng::loadPlistResource("nowhere.plist"));
    EXPECT_TRUE(logged("nowhere.plist"));
}
