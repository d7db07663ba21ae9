#pragma once
// The per-language text tables: zh/ and en/ All_infoTips.plist (what screens show) and
// zh/ and en/ Spoken.plist (what a screen reader is told: never drawn, so kept out of the
// fonts, whose pages hold only the glyphs a screen can show).
#include <string>

namespace artgen {

void buildTipsTables(const std::string& artDir, const std::string& outDir);

}  // namespace artgen
