#pragma once
// The per-language text tables zh/All_infoTips.plist and en/All_infoTips.plist.
#include <string>

namespace artgen {

void buildTipsTables(const std::string& artDir, const std::string& outDir);

}  // namespace artgen
