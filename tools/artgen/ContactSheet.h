#pragma once
// One big picture with every frame and loose picture of the built resources, each labelled
// with its name, for a person to look over after an art change.
#include <string>

namespace artgen {

void buildContactSheet(const std::string& artDir, const std::string& resourceDir, const std::string& outPath);

}  // namespace artgen
