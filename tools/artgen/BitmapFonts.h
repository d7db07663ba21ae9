#pragma once
// Bitmap fonts (AngelCode text .fnt + one page PNG) rasterised with FreeType from system fonts,
// with an outline and a drop shadow so the numbers read on every background.
#include <string>
#include <vector>

namespace artgen {

void buildFonts(const std::string& artDir, const std::string& outDir);

// UTF-8 to code points; a malformed sequence stops the build (it would be a broken glyph).
std::vector<char32_t> decodeUtf8(const std::string& s, const std::string& where);

}  // namespace artgen
