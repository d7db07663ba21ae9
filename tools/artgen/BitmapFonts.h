#pragma once
// Bitmap fonts (AngelCode text .fnt + one page PNG) rasterised with FreeType from system fonts,
// with an outline and a drop shadow so the numbers read on every background.
#include <string>
#include <vector>

namespace artgen {

void buildFonts(const std::string& artDir, const std::string& outDir);

// How tall each font's letters stand in its own pixels (a label's units at scale 1): the
// fill of a capital H, or of 国 for the Chinese font, without the outline drawn round it.
struct FontHeight {
    std::string name;      // the .fnt below the resource folder
    std::string language;  // "zh" for the Chinese font, "en" for the Latin ones
    int size = 0;
    double glyph = 0;
};
std::vector<FontHeight> fontHeights(const std::string& artDir);

// UTF-8 to code points; a malformed sequence stops the build (it would be a broken glyph).
std::vector<char32_t> decodeUtf8(const std::string& s, const std::string& where);

}  // namespace artgen
