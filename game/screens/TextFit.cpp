/*
 * Finds the scale at which a text fits its box, trying one line first and two lines only when a
 * single line would fall below the minimum scale.
 */
#include "game/screens/TextFit.h"

#include <algorithm>

#include "engine/scene/Label.h"

float scaleToFit(eng::Size content, eng::Size box, float preferred) {
    float scale = preferred;
    if (content.width > 0.f && box.width > 0.f) scale = std::min(scale, box.width / content.width);
    if (content.height > 0.f && box.height > 0.f) scale = std::min(scale, box.height / content.height);
    return scale;
}

float setFittedText(eng::Label* label, const std::string& text, const TextBox& box) {
    if (!label) return box.preferredScale;
    // A wrap width left from an earlier text would distort the natural size measured below.
    label->setWrapWidth(0.f);
    label->setString(text);
    if (!label->getFont() || text.empty()) return box.preferredScale;
    const eng::Size natural = label->getContentSize();
    const float single = scaleToFit(natural, box.size, box.preferredScale);
    if (single >= box.minimumScale || !box.mayWrap) return single;
    // Two lines: wrap just over half the natural width, a little wider while a long word
    // would push a third line.
    for (float share = 0.55f; share <= 1.f; share += 0.05f) {
        label->setWrapWidth(natural.width * share);
        if (label->getLineCount() <= 2) break;
    }
    label->setAlignment(eng::TextAlignment::Center);
    const float twoLines = scaleToFit(label->getContentSize(), box.size, box.preferredScale);
    if (twoLines > single) return twoLines;
    label->setWrapWidth(0.f);
    return single;
}
