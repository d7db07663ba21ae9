#pragma once
// Reads the armature file (Scenes.xml) into ArmatureData values. The file is written by
// artgen, but a hand-edited or half-copied file must never take the game down: every
// problem is one log line naming the file, and a damaged part is dropped, not guessed at.
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace eng {

// False, with one log line, when the text is not XML or its root is not <armatures>;
// nothing is appended then. Otherwise the readable armatures are appended to `out`
// (bad bones, tracks, keys or displays are logged and skipped) and true is returned.
bool parseArmatureXml(const std::string& text, const std::string& sourceName,
                      std::vector<ArmatureData>& out);

}  // namespace eng
