#pragma once
// Bitmap-font labels laid over bone boxes, and the little pulse every HUD number gives when
// it changes.
#include <string>

#include "engine/core/Geometry.h"

namespace eng {
class Label;
class Node;
}  // namespace eng

// A centred label (anchor 0.5, 0.5) at the point, added to parent at z with the name.
// The label exists even when the font is missing (it then draws nothing).
eng::Label* addLabelAt(eng::Node* parent, const std::string& font, eng::Vec2 position, float scale, int z,
                       const std::string& name);
// The same at the centre of a box.
eng::Label* addLabelOverBox(eng::Node* parent, const std::string& font, const eng::Rect& box, float scale, int z,
                            const std::string& name);

// Grows to `peak` and settles at `rest`, each leg taking `legSeconds`.
void pulseLabel(eng::Node* label, float peak, float rest, float legSeconds);
// Starts at `from`, then pulses as above (the group line and the item hints).
void popInLabel(eng::Node* label, float from, float peak, float legSeconds);

// Scale of the currency label for a balance: longer numbers shrink to fit the box.
float currencyLabelScale(int balance);
