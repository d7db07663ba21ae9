#pragma once
// Scenes.xml: the armature sources of art/armatures/ merged into the one file the game loads,
// after checking that every frame, child armature, parent bone and track target exists.
#include <string>

namespace artgen {

void buildArmatures(const std::string& artDir, const std::string& outDir);

}  // namespace artgen
