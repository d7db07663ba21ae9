#pragma once
// Art drawn for the 640 × 960 design area, spread over a taller visible area: the pieces
// keep their order and their share of the height, the ones that belong to an edge keep their
// distance to it, so a tall frame shows no empty band where the 2:3 picture has none. At 2:3
// nothing moves.
#include <initializer_list>

namespace eng {
class Armature;
}  // namespace eng

// For an armature placed at the visible centre: each root bone's height over the origin
// grows by the visible height over 960; the bones named in `topRow` keep their distance to
// the top edge and those in `bottomRow` to the bottom edge instead. `stretch` names a bone
// (or none) whose picture grows on y by that same factor, such as the middle of a panel.
void spreadOverTallFrame(eng::Armature* armature, std::initializer_list<const char*> topRow,
                         std::initializer_list<const char*> bottomRow = {}, const char* stretch = nullptr);
// A panel drawn as a top part, a middle and a bottom part, grown by `up` above its origin
// and `down` below (armature units): the root bones furthest up and down move that far, the
// ones between in proportion to their height over the origin, and the middle stretches to
// meet the two parts where they now are.
void growPanel(eng::Armature* panel, float up, float down, const char* middle, const char* topPart,
               const char* bottomPart);
// The factor above: visible height over the 2:3 height (1 at 2:3).
float tallFactor();
