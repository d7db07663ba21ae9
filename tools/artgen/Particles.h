#pragma once
// Particle plists (pop bursts and the lucky draw's fireworks) from art/particles.json.
#include <string>

namespace artgen {

void buildParticles(const std::string& artDir, const std::string& outDir);

}  // namespace artgen
