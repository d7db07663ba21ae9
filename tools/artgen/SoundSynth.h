#pragma once
// Sound effects and the background tune, synthesised from the recipes in art/sounds.json
// and encoded as MP3 with LAME. Everything is computed from the recipe alone (the noise
// comes from a fixed-seed generator), so the same recipe gives the same bytes.
#include <string>

namespace artgen {

constexpr int kSampleRate = 44100;

// filter: "music" builds only recipes marked as music, "effects" only the others, "" all.
void buildSounds(const std::string& artDir, const std::string& outDir, const std::string& filter);

}  // namespace artgen
