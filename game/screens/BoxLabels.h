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
// Starts at `from`, then pulses as above, settling at `rest` (the group line and the item hints).
void popInLabel(eng::Node* label, float from, float peak, float legSeconds, float rest = 1.f);

// Scale of the currency label for a balance: longer numbers shrink to fit the box.
float currencyLabelScale(int balance);

// The share of a box's width a number may take, so it never touches the box's rounded ends.
inline constexpr float kNumberRoom = 0.9f;
// The scale at which a label's current text fits across a box, up to `preferred`, for a label
// centred `offset` units left or right of the box's centre.
float numberScaleInBox(const eng::Label* label, const eng::Rect& box, float preferred, float offset = 0.f);
// A HUD number changed: shows it at the rest scale (or smaller, to fit its box) and gives it
// the pulse, peaking as much above the rest as `peak` is above `rest`.
void showNumberInBox(eng::Label* label, int value, const eng::Rect& box, float peak, float rest);
