#pragma once
// A table of how tall every text the game draws stands, for the tests that check text is
// big enough to read where a screen shows it: each text picture's letters (after artgen fitted
// its lines) and each bitmap font's. Written beside the contact sheet, not among the
// resources: the game never reads it.
#include <string>

namespace artgen {

void writeTextHeights(const std::string& artDir, const std::string& path);

}  // namespace artgen
