#pragma once
// Text the game fills in must fit the box it is shown in, in every language and at every
// window shape: a label keeps its preferred scale when the text fits, shrinks when it does
// not, and once shrinking would go below a legible size it wraps into two balanced lines.
#include <string>

#include "engine/core/Geometry.h"

namespace eng {
class Label;
}  // namespace eng

// The language fonts' capitals stand 22 units tall at scale 1 (the Chinese font's ideographs
// 28): below this scale a line's letters are under 16 design units, 12 pixels on a 480 × 720
// phone, too small to read comfortably, and a line wraps into two instead of shrinking more.
constexpr float kReadableScale = 0.75f;

struct TextBox {
    eng::Size size;             // where the text must stay, design units
    float preferredScale = 1.f;
    float minimumScale = kReadableScale;
    bool mayWrap = true;
};

// The largest scale up to `preferred` at which content of this size fits the box (a zero
// side of the box does not bind).
float scaleToFit(eng::Size content, eng::Size box, float preferred);

// Sets the text (wrapped when that is what fits) and returns the scale it fits at; the
// caller gives the label that scale, or pulses it around it. A label without a font keeps
// the text and the preferred scale.
float setFittedText(eng::Label* label, const std::string& text, const TextBox& box);
