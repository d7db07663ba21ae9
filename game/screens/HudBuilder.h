#pragma once
// The frame of a game screen: the background picture over the whole visible area, the top
// bar hanging from the top-left corner and the bottom bar standing on the bottom-left, both
// scaled to the visible width.
#include <string>

#include "engine/core/Geometry.h"

namespace eng {
class Armature;
class Node;
class Sprite;
}  // namespace eng

// Anchor (0, 0) at the visible origin, stretched over the visible area on each axis.
eng::Sprite* addScreenBackground(eng::Node* parent, const std::string& picture, int z);

// Uniformly scaled by visible width ÷ its width; anchor (0, 1) at the top-left corner.
eng::Armature* addTopBar(eng::Node* parent, const std::string& armature, int z);
// The room for the info line in the strip between the board's top edge and the top bar's
// hem, from `leftEdge` (0: the screen's left margin) to `rightEdge` (where the mascots stand).
eng::Rect infoLineRoom(eng::Armature* topBar, float leftEdge, float rightEdge);

// Uniformly scaled by visible width ÷ its width; anchor (0, 0) at the visible origin.
// barScale receives that factor (1 when the armature is missing).
eng::Armature* addBottomBar(eng::Node* parent, const std::string& armature, int z, float* barScale);
