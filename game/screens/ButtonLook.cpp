/*
 * Tints and fades an armature or a bone to show whether its button would act, and reads the answer
 * back from the tint, so the node's own colour is the state.
 */
#include "game/screens/ButtonLook.h"

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"

namespace {
constexpr eng::Color3B kLive{255, 255, 255};
constexpr eng::Color3B kGreyed{150, 150, 150};
constexpr uint8_t kGreyedOpacity = 170;
}  // namespace

void showButtonEnabled(eng::Armature* face, bool enabled) {
    if (!face) return;
    face->setColor(enabled ? kLive : kGreyed);
    face->setOpacity(enabled ? 255 : kGreyedOpacity);
}

void showButtonEnabled(eng::Bone* button, bool enabled) {
    if (!button) return;
    button->setColor(enabled ? kLive : kGreyed);
    button->setOpacity(enabled ? 255 : kGreyedOpacity);
}

// Opacity is not compared; a null face counts as disabled.
bool looksEnabled(const eng::Armature* face) { return face && face->getColor() == kLive; }
bool looksEnabled(const eng::Bone* button) { return button && button->getColor() == kLive; }
