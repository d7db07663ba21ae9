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

// Uniformly scaled by visible width ÷ its width; anchor (0, 1) at the top-left corner. The
// stage-clear badge's box, which hangs below the bar, stays by the board in a taller frame.
eng::Armature* addTopBar(eng::Node* parent, const std::string& armature, int z);
// Lines over the board keep this far from the screen's edges (and half of it from the
// mascots beside them): a line that fills its room would otherwise run up against the edge.
constexpr float kInfoSideMargin = 24.f;

// The room for the info line in the strip between the board's top edge and the top bar's
// hem as the 2:3 picture has it (in a taller frame the strip stays on the board), from
// `leftEdge` (0: the screen's left margin) to `rightEdge` (where the mascots stand).
eng::Rect infoLineRoom(eng::Armature* topBar, float leftEdge, float rightEdge);

// The height a frame taller than 2:3 adds to a game screen, between the top bar's hem (the
// bar hangs from the top edge) and where the hem would be at 2:3 (the strip over the board
// stays by the board); zero height at 2:3.
eng::Rect tallBand(eng::Armature* topBar);

// Uniformly scaled by visible width ÷ its width; anchor (0, 0) at the visible origin.
// barScale receives that factor (1 when the armature is missing).
eng::Armature* addBottomBar(eng::Node* parent, const std::string& armature, int z, float* barScale);
