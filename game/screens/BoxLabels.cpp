#include "game/screens/BoxLabels.h"

#include "engine/action/Actions.h"
#include "engine/scene/Label.h"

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
    label->runAction(eng::Sequence::create({eng::ScaleTo::create(legSeconds, peak), eng::ScaleTo::create(legSeconds, rest)}));
}

void popInLabel(eng::Node* label, float from, float peak, float legSeconds) {
    if (!label) return;
    label->setScale(from);
    pulseLabel(label, peak, 1.0f, legSeconds);
}

float currencyLabelScale(int balance) {
    if (balance <= 9) return 0.95f;
    if (balance <= 99) return 0.9f;
    if (balance <= 999) return 0.85f;
    return 0.8f;
}
