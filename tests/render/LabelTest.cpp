// Bitmap fonts and the labels laid out from them.
#include "engine/scene/Label.h"
#include "engine/scene/LineBreaker.h"
#include "tests/render/RenderFixture.h"

namespace {

// A, V and 中, with numbers small enough to place glyphs by hand. A starts 1 unit right of the pen
// and advances it by 11, V by 10, and the pair A then V is drawn 2 units closer. The uneven spaces
// in the line for V must be accepted by the parser too.
const char* kFont =
    "info face=\"Candy\" size=20 bold=0 italic=0 charset=\"\" unicode=1\n"
    "common lineHeight=20 base=16 scaleW=128 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"font.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=11 page=0 chnl=15\n"
    "char id=86   x=10  y=0 width=10 height=12 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=20013 x=20 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=17 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-2\n";

// Writes the font and its page for each test. The page is 128 x 64 like scaleW and scaleH in the
// font text, and lies in the same folder under the name given in the page line.
class LabelTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        write("en/font1.fnt", kFont);
        writePng("en/font.png", 128, 64, 255, 255, 255, 255);
    }
    // Left edges of the placed glyphs in text order. These include xoffset, so they are not pen
    // positions: an A at pen 0 gives 1.
    std::vector<float> xs(const eng::Label& label) {
        std::vector<float> out;
        for (const auto& g : label.placedGlyphs()) out.push_back(g.rect.origin.x);
        return out;
    }
};

}  // namespace

TEST_F(LabelTest, AdvancesAndKerningPlaceGlyphs) {
    eng::Label* label = eng::Label::createWithBMFont("en/font1.fnt", "AV");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getTexture(), nullptr);  // the page was found beside the .fnt
    // A sits at 0 + 1. The pen then stands at 11, the kerning takes it back to 9, and V has no
    // offset. Adding V's advance of 10 gives the width of 19 checked next.
    EXPECT_EQ(xs(*label), (std::vector<float>{1, 9}));  // V pulled 2 units towards A
    EXPECT_EQ(label->getContentSize(), eng::Size(19, 20));
    const auto& a = label->placedGlyphs()[0];
    // The lower edge is 20 - 2 - 12 = 6: line height less yoffset less the glyph's height.
    EXPECT_EQ(a.rect, eng::Rect(1, 6, 10, 12));  // top at 20 - yoffset, y up
    EXPECT_FLOAT_EQ(a.u1, 10.f / 128);
    EXPECT_FLOAT_EQ(a.v1, 12.f / 64);
    EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_TRUE(log.empty()) << allLog();
}

TEST_F(LabelTest, ChineseTextIsDecodedFromUtf8) {
    eng::Label* label = eng::Label::createWithBMFont("en/font1.fnt", "中A");
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->placedGlyphs().size(), 2u);
    EXPECT_EQ(label->placedGlyphs()[0].codePoint, 20013u);
    // 中 advances the pen to 17 and A adds its offset of 1, which gives 18. The width is both
    // advances, 17 + 11 = 28.
    EXPECT_EQ(xs(*label), (std::vector<float>{0, 18}));
    EXPECT_EQ(label->getContentSize().width, 28);
}

TEST_F(LabelTest, MissingGlyphsAreSkippedWithOneLine) {
    eng::Label* label = eng::Label::createWithBMFont("en/font1.fnt", "AxyxA");
    ASSERT_NE(label, nullptr);
    // The second A is placed as if it followed the first directly: pen 11 plus offset 1.
    EXPECT_EQ(xs(*label), (std::vector<float>{1, 12}));  // no advance for what is not there
    ASSERT_EQ(log.size(), 1u) << allLog();
    // The missing x occurs twice in the text but is named once, together with y, in a single line.
    EXPECT_NE(log[0].find("U+0078 U+0079"), std::string::npos) << log[0];
    label->setString("AA");
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(label->getString(), "AA");
}

// The widest line, AV, is 19 wide and the lone A is 11, which leaves 8 units to share out. Left
// adds 0, centre 4 and right 8, each plus A's offset of 1, hence 1, 5 and 9. Two lines of 20 make
// the height 40, so the first line's glyphs sit 20 higher than the second's: 26 against 6.
TEST_F(LabelTest, LinesAlignWithinTheWidestLine) {
    struct Case {
        eng::TextAlignment align;
        float secondLineX;
    } cases[] = {{eng::TextAlignment::Left, 1}, {eng::TextAlignment::Center, 5}, {eng::TextAlignment::Right, 9}};
    for (const Case& c : cases) {
        eng::Label* label = eng::Label::createWithBMFont("en/font1.fnt", "AV\nA", c.align);
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->placedGlyphs().size(), 3u);
        EXPECT_EQ(label->getContentSize(), eng::Size(19, 40));
        EXPECT_FLOAT_EQ(label->placedGlyphs()[2].rect.origin.x, c.secondLineX);
        EXPECT_FLOAT_EQ(label->placedGlyphs()[0].rect.origin.y, 26);  // first line on top
        EXPECT_FLOAT_EQ(label->placedGlyphs()[2].rect.origin.y, 6);
    }
}

TEST_F(LabelTest, DrawsOneBatchOfQuadsThroughTheNodeTransform) {
    eng::Label* label = eng::Label::createWithBMFont("en/font1.fnt", "AVA");
    ASSERT_NE(label, nullptr);
    label->setPosition(eng::Vec2(100, 50));
    label->setOpacity(128);
    eng::NullRenderBackend null;
    eng::RenderQueue queue;
    queue.begin(&null, 640, 960, eng::AffineTransform::identity());
    label->visit(queue, eng::AffineTransform::identity(), 255);
    queue.end();
    // Three glyphs from the same page make three quads, which must go out in one draw call.
    EXPECT_EQ(null.quads, 3);
    EXPECT_EQ(null.drawCalls, 1);
}

// Without a usable common line or page 0 there is no font, and parse returns an empty pointer. A
// bad char entry costs just that glyph: the font stays usable. Both kinds must leave a log line
// that names the file.
TEST_F(RenderTest, BrokenFontFilesAreRefusedOrTrimmedWithALogLine) {
    struct Case {
        const char* what;
        std::string text;
        bool usable;
        const char* fragment;
    } cases[] = {
        {"no common line", "page id=0 file=\"f.png\"\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         false, "missing common line"},
        {"no page", "common lineHeight=20 base=16 scaleW=8 scaleH=8 pages=1\n", false, "missing page 0"},
        {"common without sizes", "common base=16\npage id=0 file=\"f.png\"\n", false, "lacks lineHeight"},
        {"empty", "", false, "missing common line"},
        {"truncated in a char line",
         "common lineHeight=20 base=16 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"f.png\"\nchars count=2\n"
         "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\nchar id=66 x=1 y=0 wid",
         true, "incomplete char entry"},
        {"non-numeric field",
         "common lineHeight=20 base=16 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"f.png\"\n"
         "char id=65 x=zero y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         true, "incomplete char entry"},
        // Numbers past an int's range are no count and no code point (their conversion was
        // undefined); the glyphs read are still checked against nothing.
        {"a count past every int",
         "common lineHeight=20 base=16 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"f.png\"\n"
         "chars count=1866666666666666666\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"
         "char id=4294967296 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"
         "kerning first=-1 second=1e30 amount=2\n",
         true, "incomplete char entry"},
    };
    for (const Case& c : cases) {
        // Otherwise a line logged for an earlier case could satisfy the checks of this one.
        log.clear();
        eng::RefPtr<eng::BitmapFont> font = eng::BitmapFont::parse(c.text, "bad.fnt");
        EXPECT_EQ(static_cast<bool>(font), c.usable) << c.what;
        EXPECT_TRUE(logged(c.fragment)) << c.what << ":\n" << allLog();
        EXPECT_TRUE(logged("bad.fnt")) << c.what;
    }
    log.clear();
    // Index 4 is the case truncated in a char line, so rows added above it would shift this. Glyph
    // 65 is complete and 66 breaks off at its width, hence one glyph against the two declared.
    eng::RefPtr<eng::BitmapFont> cut = eng::BitmapFont::parse(cases[4].text, "cut.fnt");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->glyphCount(), 1u);
    EXPECT_TRUE(logged("declares 2 glyphs, found 1"));
}

// Uses the plain fixture, which LabelTest's font files are not part of. Creation still yields a
// label, so callers get no null for a missing font, and the text can be read and changed as usual.
TEST_F(RenderTest, LabelWithoutItsFontKeepsItsTextAndDrawsNothing) {
    eng::Label* label = eng::Label::createWithBMFont("zh/font1.fnt", "12");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "12");
    EXPECT_TRUE(logged("zh/font1.fnt"));
    label->setString("34");
    EXPECT_EQ(label->getString(), "34");
    eng::NullRenderBackend null;
    eng::RenderQueue queue;
    queue.begin(&null, 64, 64, eng::AffineTransform::identity());
    label->visit(queue, eng::AffineTransform::identity(), 255);
    queue.end();
    EXPECT_EQ(null.quads, 0);
}

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    struct Case {
        std::string in;
        std::u32string out;
    } cases[] = {
        {"abc", U"abc"},
        {"\xe4\xb8\xad\xe6\x96\x87", U"中文"},
        {"\xf0\x9f\x8d\xac", U"\U0001F36C"},
        {"a\xe4\xb8", U"a\uFFFD"},             // cut inside a character
        {"\xff" "b", U"\uFFFD" "b"},           // never a valid byte
        {"\xc0\xaf", U"\uFFFD"},               // overlong slash
        {"\xed\xa0\x80", U"\uFFFD"},           // a surrogate
        {"\xe4" "A", U"\uFFFD" "A"},           // lead byte then ASCII: the ASCII survives
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::decodeUtf8(c.in), c.out);
        // Bytes replaced by U+FFFD are lost, so the way back to the same input is checked just for
        // the cases that decoded without a replacement.
        if (c.out.find(U'\uFFFD') == std::u32string::npos) {
            EXPECT_EQ(eng::encodeUtf8(c.out), c.in);
        }
    }
}

namespace {
// A, space, 中 and the Chinese comma with round advances: A 10, space 5, 中 and ， 20.
const char* kWrapFont =
    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
    "page id=0 file=\"wrap.png\"\n"
    "char id=65 x=0 y=0 width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0\n"
    "char id=20013 x=8 y=0 width=18 height=18 xoffset=1 yoffset=1 xadvance=20 page=0\n"
    "char id=65292 x=26 y=0 width=6 height=6 xoffset=2 yoffset=12 xadvance=20 page=0\n";
}  // namespace

// The widths follow from the advances: AA is 20, AA AA is 45 and AA AA AA is 70. In the balanced
// case 70 would fit into 80 but leave 20 on the second line, so 45 and 45 wins. Six 中 are 120 wide
// and split into 60 and 60 under a limit of 70.
TEST_F(RenderTest, LineBreakerBreaksAtSpacesOrBetweenCharactersIntoEvenLines) {
    eng::RefPtr<eng::BitmapFont> font(eng::BitmapFont::parse(kWrapFont, "wrap.fnt"));
    ASSERT_TRUE(font);
    struct Case {
        const char* why;
        std::u32string text;
        float width;
        // A break at a space replaces that space, while one between Chinese characters is
        // inserted. For 中中中，中 at 70, three 中 would fit in 60 but push the comma to the start of
        // the next line, so the break moves one character earlier and gives 40 and 60.
        std::u32string lines;
    } cases[] = {
        {"no width, no breaks", U"AA AA AA AA", 0.f, U"AA AA AA AA"},
        {"fits", U"AA AA", 45.f, U"AA AA"},
        // Greedy would give 'AA AA AA' and a lone 'AA'; the two lines come out even instead.
        {"balanced", U"AA AA AA AA", 80.f, U"AA AA\nAA AA"},
        {"a word wider than the line stays whole", U"AAAAAAAA AA", 30.f, U"AAAAAAAA\nAA"},
        {"given line breaks stay", U"AA\nAA AA AA", 60.f, U"AA\nAA AA\nAA"},
        // Chinese breaks between characters, but a comma never starts a line.
        {"between characters", U"中中中中中中", 70.f, U"中中中\n中中中"},
        {"not before the comma", U"中中中，中", 70.f, U"中中\n中，中"},
        {"the comma ends the line", U"中中中，中中", 90.f, U"中中中，\n中中"},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::wrapText(*font, c.text, c.width), c.lines) << c.why;
    // AA, the inner space and 中 make 20 + 5 + 20 = 45; with both outer spaces it would be 55.
    EXPECT_FLOAT_EQ(eng::lineWidth(*font, U" AA 中 "), 45.f);  // the spaces at the ends do not count
}

