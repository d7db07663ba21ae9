/*
 * Creates centred bitmap-font labels and animates their scale when their text changes.
 * showNumberInBox() ties the parts together: it sets the text, has numberScaleInBox() measure it
 * against the box, and hands the fitted scale to pulseLabel() as the size to settle at.
 */
#include "game/screens/BoxLabels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "game/screens/TextFit.h"
#include "game/shell/Motion.h"

eng::Label* addLabelAt(eng::Node* parent, const std::string& font, eng::Vec2 position, float scale, int z,
                       const std::string& name) {
    eng::Label* label = eng::Label::createWithBMFont(font, "");
    if (!label) return nullptr;
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(position);
    label->setScale(scale);
    label->setName(name);
    if (parent) parent->addChild(label, z);
    return label;
}

eng::Label* addLabelOverBox(eng::Node* parent, const std::string& font, const eng::Rect& box, float scale, int z,
                            const std::string& name) {
    return addLabelAt(parent, font, {box.midX(), box.midY()}, scale, z, name);
}

void pulseLabel(eng::Node* label, float peak, float rest, float legSeconds) {
    if (!label) return;
    // With motion reduced the text changes in place, at its resting size.
    if (reducedMotion()) {
        // A pulse still running would go on changing the scale after it is set, so it is stopped
        // first.
        label->stopAllActions();
        label->setScale(rest);
        return;
    }
    label->runAction(eng::Sequence::create({eng::ScaleTo::create(legSeconds, peak), eng::ScaleTo::create(legSeconds, rest)}));
}

void popInLabel(eng::Node* label, float from, float peak, float legSeconds, float rest) {
    if (!label) return;
    label->setScale(from);
    pulseLabel(label, peak, rest, legSeconds);
}

float currencyLabelScale(int balance) {
    if (balance <= 9) return 0.95f;
    if (balance <= 99) return 0.9f;
    if (balance <= 999) return 0.85f;
    return 0.8f;
}

float numberScaleInBox(const eng::Label* label, const eng::Rect& box, float preferred, float offset) {
    if (!label || box.size.width <= 0.f) return preferred;
    // An offset costs room on both sides, since the label grows evenly from its centre: a box 100
    // wide leaves 90, and 70 with an offset of 10.
    const float room = std::max(0.f, box.size.width * kNumberRoom - 2.f * std::fabs(offset));
    // Only the width binds: a font's line height has room above and below its digits.
    return scaleToFit({label->getContentSize().width, 0.f}, {room, 0.f}, preferred);
}

void showNumberInBox(eng::Label* label, int value, const eng::Rect& box, float peak, float rest) {
    if (!label) return;
    label->setString(std::to_string(value));
    const float fitted = numberScaleInBox(label, box, rest);
    // The peak shrinks with the fit: peak 1.2 over rest 0.8, fitted to 0.4, gives 0.6, still one
    // and a half times the resting size. rest must not be zero.
    pulseLabel(label, peak * fitted / rest, fitted, 0.04f);
}
