#pragma once
// An AngelCode text .fnt file: glyph rectangles on one page picture, line metrics and kerning.
// Fonts are shared by every label that names them and stay loaded until purged.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"

namespace eng {

struct BitmapGlyph {
    uint32_t id = 0;
    float x = 0, y = 0, width = 0, height = 0;  // on the page, pixels from the top-left
    float xoffset = 0, yoffset = 0, xadvance = 0;
};

class BitmapFont : public Ref {
public:
    // Parses the text of a .fnt file. Null (one log line) when it lacks what every label needs:
    // the common line and page 0. Broken glyph lines are skipped with a log line each.
    static BitmapFont* parse(const std::string& text, const std::string& name);
    // From the resource root, through a cache of fonts already read; null when missing or bad.
    static BitmapFont* load(const std::string& fntName);
    static void purgeCache();

    const std::string& name() const { return name_; }
    float lineHeight() const { return lineHeight_; }
    float base() const { return base_; }
    float pageWidth() const { return scaleW_; }
    float pageHeight() const { return scaleH_; }
    // The page picture, relative to the resource root.
    const std::string& pageFile() const { return pageFile_; }
    const BitmapGlyph* glyph(uint32_t codePoint) const;
    float kerning(uint32_t first, uint32_t second) const;
    std::size_t glyphCount() const { return glyphs_.size(); }

    bool init() { return true; }

private:
    std::string name_;
    float lineHeight_ = 0, base_ = 0, scaleW_ = 0, scaleH_ = 0;
    std::string pageFile_;
    std::unordered_map<uint32_t, BitmapGlyph> glyphs_;
    std::unordered_map<uint64_t, float> kerning_;
};

// UTF-8 to code points. Malformed bytes become U+FFFD, so a bad string still lays out.
std::u32string decodeUtf8(const std::string& text);
// Code points back to UTF-8 (what a label is given after its text was taken apart).
std::string encodeUtf8(const std::u32string& codes);

}  // namespace eng
