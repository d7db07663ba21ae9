/*
 * Lays text out into one textured rectangle per visible glyph and queues those as quads. The font
 * and its page texture are fetched once at init; after that a change of text, alignment or wrap
 * width rebuilds the whole layout at once, and drawing only transforms the stored result. Layout
 * wraps a decoded copy of the string, places glyphs from the top down, then aligns the lines and
 * turns y upwards. The content size comes from pen advances and line height, not from the glyph
 * pictures.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LineBreaker.h"

namespace eng {

Label* Label::createWithBMFont(const std::string& fntName, const std::string& text, TextAlignment alignment) {
    return createAutoreleased<Label>(fntName, text, alignment);
}

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

bool Label::init(const std::string& fntName, const std::string& text, TextAlignment alignment) {
    if (!Node::init()) return false;
    fntName_ = fntName;
    alignment_ = alignment;
    font_ = BitmapFont::load(fntName);
    if (font_) {
        texture_ = TextureCache::instance().addImage(font_->pageFile());
    } else {
        logLine("Label: font '%s' unavailable; the label draws nothing", fntName.c_str());
    }
    // Must follow the font and texture set-up, because it runs layout, which reads both.
    setString(text);
    return true;
}

void Label::setString(const std::string& text) {
    // The second test matters for empty text: at init text_ already equals "", yet layout still
    // has to run to set the line count and content size.
    if (text == text_ && !placed_.empty()) return;
    text_ = text;
    layout();
}

void Label::setAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    layout();
}

void Label::setWrapWidth(float width) {
    if (width == wrapWidth_) return;
    wrapWidth_ = width;
    layout();
}

void Label::layout() {
    placed_.clear();
    lineCount_ = 0;
    if (!font_) {
        setContentSize(Size());
        return;
    }
    const BitmapFont& font = *font_;
    std::u32string codes = wrapText(font, decodeUtf8(text_), wrapWidth_);
    // The loaded picture's real size wins over the size the .fnt declares. The fallback to 1 below
    // keeps the divisions for u and v away from zero.
    float texW = texture_ && texture_->width > 0 ? static_cast<float>(texture_->width) : font.pageWidth();
    float texH = texture_ && texture_->height > 0 ? static_cast<float>(texture_->height) : font.pageHeight();
    if (texW <= 0) texW = 1;
    if (texH <= 0) texH = 1;

    // First pass in "pen" space: x from the line start, y down from the top of the text.
    struct Line { std::size_t first = 0; float width = 0; };
    // Starts with one line, so empty text still gets the height of a line. Line::first indexes
    // placed_, not the characters, since some characters leave no quad.
    std::vector<Line> lines(1);
    std::vector<uint32_t> missing;
    float penX = 0;
    uint32_t previous = 0;
    for (char32_t c : codes) {
        if (c == U'\n') {
            lines.back().width = penX;
            lines.push_back(Line{placed_.size(), 0});
            penX = 0;
            previous = 0;
            continue;
        }
        const BitmapGlyph* g = font.glyph(c);
        // A character without a glyph takes no room and leaves previous alone, so kerning applies
        // between its neighbours. Each one is collected once for the log line at the end.
        if (!g) {
            if (std::find(missing.begin(), missing.end(), static_cast<uint32_t>(c)) == missing.end())
                missing.push_back(c);
            continue;
        }
        if (previous) penX += font.kerning(previous, c);
        PlacedGlyph p;
        p.codePoint = c;
        float top = static_cast<float>(lines.size() - 1) * font.lineHeight() + g->yoffset;
        p.rect = Rect(penX + g->xoffset, top, g->width, g->height);  // y still measured downwards
        p.u0 = g->x / texW;
        p.v0 = g->y / texH;
        p.u1 = (g->x + g->width) / texW;
        p.v1 = (g->y + g->height) / texH;
        // A glyph without area, such as a space, moves the pen but gets no quad.
        if (g->width > 0 && g->height > 0) placed_.push_back(p);
        penX += g->xadvance;
        previous = c;
    }
    lines.back().width = penX;
    lineCount_ = static_cast<int>(lines.size());

    float width = 0;
    for (const Line& l : lines) width = std::max(width, l.width);
    float height = static_cast<float>(lines.size()) * font.lineHeight();

    // Second pass: align each line and flip to y up.
    for (std::size_t li = 0; li < lines.size(); ++li) {
        std::size_t end = li + 1 < lines.size() ? lines[li + 1].first : placed_.size();
        float shift = 0;
        // With a widest line of 100, a line of 60 shifts by 20 when centred and by 40 when
        // right-aligned.
        if (alignment_ == TextAlignment::Center) shift = (width - lines[li].width) * 0.5f;
        else if (alignment_ == TextAlignment::Right) shift = width - lines[li].width;
        for (std::size_t i = lines[li].first; i < end; ++i) {
            Rect& r = placed_[i].rect;
            r.origin.x += shift;
            // Turns the distance from the top into the height of the glyph's lower edge: in a text
            // 40 high, a glyph 10 high whose top is at 3 lands at 40 - 3 - 10 = 27.
            r.origin.y = height - r.origin.y - r.size.height;
        }
    }
    setContentSize(Size(width, height));

    if (!missing.empty()) {
        std::string list;
        for (uint32_t cp : missing) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%sU+%04X", list.empty() ? "" : " ", cp);
            list += buf;
        }
        logLine("Label: font '%s' has no glyph for %s; skipped", fntName_.c_str(), list.c_str());
    }
}

void Label::draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity) {
    if (!texture_ || placed_.empty()) return;
    Color3B tint = getColor();
    Color4B c;
    c.a = opacity;
    // The colour is multiplied by the opacity here, and adding 127 rounds to nearest: 150 at
    // opacity 100 gives 15127 / 255 = 59.
    c.r = static_cast<uint8_t>((tint.r * opacity + 127) / 255);
    c.g = static_cast<uint8_t>((tint.g * opacity + 127) / 255);
    c.b = static_cast<uint8_t>((tint.b * opacity + 127) / 255);
    for (const PlacedGlyph& p : placed_) {
        const Rect& r = p.rect;
        Quad q;
        auto corner = [&](Vertex& v, float x, float y, float u, float tv) {
            Vec2 w = world.apply(Vec2(x, y));
            v.x = w.x;
            v.y = w.y;
            v.u = u;
            v.v = tv;
            v.color = c;
        };
        // The page's v runs downwards while the label's y runs upwards, so the bottom corners take
        // v1 and the top ones v0.
        corner(q.bl, r.minX(), r.minY(), p.u0, p.v1);
        corner(q.br, r.maxX(), r.minY(), p.u1, p.v1);
        corner(q.tl, r.minX(), r.maxY(), p.u0, p.v0);
        corner(q.tr, r.maxX(), r.maxY(), p.u1, p.v0);
        queue.push(texture_.get(), BlendMode::Alpha, q);
    }
}

}  // namespace eng
