/*
 * Turns the recipes in fonts.json into bitmap fonts, each a PNG page plus a text description of
 * where its glyphs lie. buildFonts opens FreeType once and hands each recipe to buildFont, which
 * collects the characters, renders them with outline, shadow and gradient, packs them and writes
 * both outputs. Glyph images, sizes and packed rectangles stay in the same order, so one index
 * links them. fontHeights opens the same faces separately and measures a sample character without
 * writing anything. Errors go to fail(), which the code relies on not to return.
 */
#include "tools/artgen/BitmapFonts.h"

#include "tools/artgen/AtlasPacker.h"
#include "tools/artgen/Image.h"
#include "tools/artgen/Json.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace artgen {

// Each lead byte gives the sequence length and the top bits, then each following byte adds six
// more. For example E5 9B BD starts with 5, becomes 0x15B and ends as U+56FD. `where` names the
// source in the error text.
std::vector<char32_t> decodeUtf8(const std::string& s, const std::string& where) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The prefixes 110, 1110 and 11110 mean two, three and four bytes. A stray continuation
        // byte matches none and gives 0, which must stop here because i would not advance.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + size_t(len) > s.size()) fail(where + ": malformed UTF-8");
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc >> 6) != 2) fail(where + ": malformed UTF-8");
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

namespace {

// Coverage of one rendered shape, one byte per pixel, rows from the top down with no gap between
// them.
struct GlyphBitmap {
    int left = 0, top = 0;  // top-left in pen coordinates, y up from the baseline
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
};

// Takes ownership of the glyph and frees it on both paths. A glyph that cannot be rendered comes
// back as an empty bitmap.
GlyphBitmap toBitmap(FT_Glyph glyph) {
    GlyphBitmap out;
    // The last argument makes FreeType destroy the outline glyph and put the bitmap glyph in its
    // place. On failure the original survives, so it is freed below.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) {
        FT_Done_Glyph(glyph);
        return out;
    }
    auto* bmp = reinterpret_cast<FT_BitmapGlyph>(glyph);
    out.left = bmp->left;
    out.top = bmp->top;
    out.width = int(bmp->bitmap.width);
    out.height = int(bmp->bitmap.rows);
    out.alpha.resize(size_t(out.width) * size_t(out.height));
    // FreeType's rows lie `pitch` bytes apart, which can exceed the width; the copy drops that
    // padding.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.alpha[size_t(y) * size_t(out.width) + size_t(x)] = bmp->bitmap.buffer[y * bmp->bitmap.pitch + x];
    FT_Done_Glyph(glyph);
    return out;
}

struct FontStyle {
    Rgba top, bottom, outline, shadow;
    int stroke = 2;
    int shadowDrop = 2;
};

// A character ready for packing, with the offsets and advance that go into the description. An
// empty image marks a blank character, which still has an advance.
struct Glyph {
    char32_t id;
    Image image;
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

// Paints one layer (alpha mask) onto the glyph canvas; `colourAt` gives the colour for a canvas row.
template <typename ColourAt>
void paintLayer(Image& canvas, const GlyphBitmap& layer, int ox, int oy, ColourAt colourAt, float opacity) {
    Image tinted(layer.width, layer.height);
    for (int y = 0; y < layer.height; ++y) {
        // The colour depends on the canvas row, not the layer's own row, so a gradient keeps its
        // place whatever the height of the bitmap.
        Rgba c = colourAt(oy + y);
        for (int x = 0; x < layer.width; ++x) {
            uint8_t* d = tinted.at(x, y);
            d[0] = c.r;
            d[1] = c.g;
            d[2] = c.b;
            // Coverage is scaled and rounded: full coverage 255 at opacity 0.55 gives 140.
            d[3] = uint8_t(layer.alpha[size_t(y) * size_t(layer.width) + size_t(x)] * opacity + 0.5f);
        }
    }
    blendInto(canvas, tinted, ox, oy);
}

Glyph renderGlyph(FT_Face face, FT_Stroker stroker, char32_t cp, const FontStyle& style, int ascent, int descent,
                  const std::string& where) {
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(cp));
    // Index 0 is FreeType's missing-glyph box, which would otherwise be drawn into the font
    // unnoticed.
    if (index == 0) fail(where + ": the font has no glyph for U+" + std::to_string(unsigned(cp)));
    // Embedded bitmaps are skipped because the stroker needs an outline to work on.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP)) fail(where + ": cannot load a glyph");
    FT_Glyph fillGlyph = nullptr, strokeGlyph = nullptr;
    // Two independent copies are needed, since stroking replaces the one it is given.
    FT_Get_Glyph(face->glyph, &fillGlyph);
    FT_Get_Glyph(face->glyph, &strokeGlyph);
    // Picks the outer border, whose filled shape is the whole letter grown by the stroke. It
    // serves as both shadow and outline, and the fill is painted over it.
    FT_Glyph_StrokeBorder(&strokeGlyph, stroker, 0, 1);
    GlyphBitmap fillBmp = toBitmap(fillGlyph);
    GlyphBitmap strokeBmp = toBitmap(strokeGlyph);

    Glyph g;
    g.id = cp;
    // FreeType advances are in 1/64 pixel: 832 is 13 pixels, and a stroke of 2 makes the advance
    // 15, leaving room for the outline.
    g.xadvance = int(face->glyph->advance.x >> 6) + style.stroke;
    if (strokeBmp.width == 0 || strokeBmp.height == 0) return g;  // a space: advance only

    // Canvas covers the outline plus the shadow dropped below it.
    int left = std::min(strokeBmp.left, fillBmp.left);
    // Pen coordinates grow upwards, so the top edge is the larger value and the bottom the
    // smaller. With a stroke top of 20, a height of 24, a drop of 2 and the fill inside the
    // stroke, bottom is -6 and the canvas is 26 rows high.
    int top = std::max(strokeBmp.top, fillBmp.top);
    int right = std::max(strokeBmp.left + strokeBmp.width, fillBmp.left + fillBmp.width);
    int bottom = std::min(strokeBmp.top - strokeBmp.height, fillBmp.top - fillBmp.height) - style.shadowDrop;
    g.image = Image(right - left, top - bottom);
    auto flat = [](Rgba c) { return [c](int) { return c; }; };
    // Subtracting a layer's top from the canvas top turns upward pen coordinates into downward
    // rows. The order matters: shadow first, then outline, then fill, each covering part of the
    // one before.
    paintLayer(g.image, strokeBmp, strokeBmp.left - left, top - strokeBmp.top + style.shadowDrop, flat(style.shadow), 0.55f);
    paintLayer(g.image, strokeBmp, strokeBmp.left - left, top - strokeBmp.top, flat(style.outline), 1.f);
    // One gradient over the font's whole height, so every glyph of a number shades alike.
    auto gradient = [&](int canvasRow) {
        float yAbove = float(top - canvasRow);
        // With ascent 30 and descent 10, a row 20 pixels above the baseline gets t = 10 / 40 =
        // 0.25. Clamping keeps rows beyond the font's height at the end colours.
        float t = std::clamp((float(ascent) - yAbove) / float(ascent + descent), 0.f, 1.f);
        auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(a + (b - a) * t + 0.5f); };
        return Rgba{mix(style.top.r, style.bottom.r), mix(style.top.g, style.bottom.g), mix(style.top.b, style.bottom.b), 255};
    };
    paintLayer(g.image, fillBmp, fillBmp.left - left, top - fillBmp.top, gradient, 1.f);
    g.xoffset = left;
    // Measured down from the top of the line, whose baseline lies at ascent + stroke, the same
    // value written as `base`. With ascent 30, stroke 2 and top 24 the glyph starts 8 rows down.
    g.yoffset = ascent + style.stroke - top;
    return g;
}

// Gathers the distinct characters of one language's tips, so new wording brings its glyphs into
// the font. A tip without that language stops the build.
std::set<char32_t> tipsCharacters(const std::string& artDir, const std::string& lang) {
    Json::Value tips = loadJson(artDir + "/tips.json");
    std::set<char32_t> chars;
    for (const auto& key : tips.getMemberNames()) {
        if (!tips[key].isMember(lang)) fail("tips.json: " + key + " has no " + lang + " text");
        for (char32_t c : decodeUtf8(tips[key][lang].asString(), "tips.json " + key)) chars.insert(c);
    }
    return chars;
}

// The recipe's face (its file and index in a collection) at the recipe's pixel size; the
// caller frees it.
FT_Face openRecipeFace(FT_Library ft, const Json::Value& recipe, int size, const std::string& where) {
    FT_Face face = nullptr;
    const std::string facePath = need(recipe, "face", where).asString();
    if (FT_New_Face(ft, facePath.c_str(), FT_Long(numberOr(recipe, "index", 0)), &face))
        fail(where + ": cannot open font " + facePath);
    // A width of 0 means the same as the height. The size sets the em square, not the height of a
    // letter, which is why fontHeights has to measure.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    return face;
}

void buildFont(const std::string& artDir, const std::string& outDir, const Json::Value& recipe, FT_Library ft) {
    std::string out = need(recipe, "out", "fonts.json").asString();
    std::string where = "fonts.json " + out;
    // The set drops characters that occur in both sources and keeps them sorted, so the glyph
    // order does not depend on the order of the text.
    std::set<char32_t> chars;
    for (char32_t c : decodeUtf8(need(recipe, "chars", where).asString(), where)) chars.insert(c);
    if (recipe.isMember("chars_from_tips"))
        for (char32_t c : tipsCharacters(artDir, recipe["chars_from_tips"].asString())) chars.insert(c);

    const int size = int(need(recipe, "size", where).asInt());
    FT_Face face = openRecipeFace(ft, recipe, size, where);
    FontStyle style;
    style.top = parseColour(need(recipe, "top", where).asString(), where);
    style.bottom = parseColour(need(recipe, "bottom", where).asString(), where);
    style.outline = parseColour(need(recipe, "outline", where).asString(), where);
    style.shadow = parseColour(stringOr(recipe, "shadow", "#000000"), where);
    style.stroke = int(numberOr(recipe, "stroke", 2));
    style.shadowDrop = int(numberOr(recipe, "drop", 2));
    FT_Stroker stroker = nullptr;
    FT_Stroker_New(ft, &stroker);
    // The stroker's radius is in 1/64 pixel, hence the factor 64.
    FT_Stroker_Set(stroker, FT_Fixed(style.stroke * 64), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);

    int ascent = int(face->size->metrics.ascender >> 6);
    // FreeType gives the descender as a negative number below the baseline; here it becomes a
    // positive distance.
    int descent = int(-(face->size->metrics.descender >> 6));
    std::vector<Glyph> glyphs;
    for (char32_t c : chars) glyphs.push_back(renderGlyph(face, stroker, c, style, ascent, descent, where));
    FT_Stroker_Done(stroker);
    // The outline adds a stroke above and below each line. The face must still be open for its
    // metrics to be read.
    int lineHeight = int(face->size->metrics.height >> 6) + 2 * style.stroke;
    FT_Done_Face(face);

    std::vector<std::pair<int, int>> sizes;
    // Blank glyphs go in as 0 x 0 rather than being skipped, so that rects[i] still belongs to
    // glyphs[i].
    for (const auto& g : glyphs) sizes.emplace_back(g.image.width, g.image.height);
    int pageW = 0, pageH = 0;
    std::vector<PackedRect> rects = packRects(sizes, 1, pageW, pageH);
    Image page(pageW, pageH);
    for (size_t i = 0; i < glyphs.size(); ++i) copyInto(page, glyphs[i].image, rects[i].x, rects[i].y);

    // A folder in `out` is kept for the picture, but the description names the bare file:
    // "fonts/a.fnt" puts the page at fonts/a.png and writes file="a.png".
    std::filesystem::path outPath(out);
    std::string pageName = outPath.stem().string() + ".png";
    std::string pagePath = (std::filesystem::path(outDir) / outPath.parent_path() / pageName).string();
    writePng(pagePath, page);

    // The description follows the BMFont text format, with `info`, `common`, `page` and `char`
    // lines.
    std::string text = "info face=\"" + stringOr(recipe, "title", outPath.stem().string()) + "\" size=" +
                       std::to_string(size) + " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 " +
                       "padding=0,0,0,0 spacing=1,1 outline=" + std::to_string(style.stroke) + "\n";
    text += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(ascent + style.stroke) +
            " scaleW=" + std::to_string(pageW) + " scaleH=" + std::to_string(pageH) + " pages=1 packed=0\n";
    text += "page id=0 file=\"" + pageName + "\"\n";
    text += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        // A blank glyph has no pixels on the page, so its position is written as 0,0 and its
        // advance alone matters.
        bool blank = g.image.empty();
        text += "char id=" + std::to_string(unsigned(g.id)) + " x=" + std::to_string(blank ? 0 : rects[i].x) +
                " y=" + std::to_string(blank ? 0 : rects[i].y) + " width=" + std::to_string(g.image.width) +
                " height=" + std::to_string(g.image.height) + " xoffset=" + std::to_string(g.xoffset) +
                " yoffset=" + std::to_string(g.yoffset) + " xadvance=" + std::to_string(g.xadvance) +
                " page=0 chnl=15\n";
    }
    writeFileIfChanged(outDir + "/" + out, text);
}

}  // namespace

// Loads one sample character per font at the recipe's size and reports its height in pixels,
// without outline or shadow.
std::vector<FontHeight> fontHeights(const std::string& artDir) {
    Json::Value recipes = loadJson(artDir + "/fonts.json");
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft)) fail("cannot start FreeType");
    std::vector<FontHeight> out;
    for (const Json::Value& recipe : need(recipes, "fonts", "fonts.json")) {
        std::string name = need(recipe, "out", "fonts.json").asString();
        std::string where = "fonts.json " + name;
        const int size = int(need(recipe, "size", where).asInt());
        FT_Face face = openRecipeFace(ft, recipe, size, where);
        // The number fonts' digits stand as tall as a capital.
        const bool chinese = stringOr(recipe, "chars_from_tips", "") == "zh";
        // Capital H stands for the fonts that do not take Chinese tips, and one full-height
        // Chinese character for those that do.
        const char32_t probe = chinese ? U'\u56fd' : U'H';
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, FT_ULong(probe)), FT_LOAD_NO_BITMAP))
            fail(where + ": cannot load a glyph");
        // Metrics are in 1/64 pixel and the fraction is kept: 1312 becomes 20.5.
        out.push_back({name, chinese ? "zh" : "en", size, double(face->glyph->metrics.height) / 64.0});
        FT_Done_Face(face);
    }
    FT_Done_FreeType(ft);
    return out;
}

void buildFonts(const std::string& artDir, const std::string& outDir) {
    Json::Value recipes = loadJson(artDir + "/fonts.json");
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft)) fail("cannot start FreeType");
    for (const Json::Value& recipe : need(recipes, "fonts", "fonts.json")) buildFont(artDir, outDir, recipe, ft);
    // The library is closed last, after buildFont has released each face and stroker made from it.
    FT_Done_FreeType(ft);
}

}  // namespace artgen
