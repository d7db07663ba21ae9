#include "game/shell/Motion.h"

#include "engine/app/Session.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"

namespace {
// Each game session starts with motion as the host asks for it.
struct MotionSlot {
    bool reduced = false;
};

MotionSlot& slot() { return eng::Session::current().keep<MotionSlot>(); }
}  // namespace

bool reducedMotion() { return slot().reduced; }

void setReducedMotion(bool on) { slot().reduced = on; }

void playForShow(eng::Armature* armature, const std::string& movement) {
    if (!armature) return;
    eng::ArmatureAnimation* animation = armature->getAnimation();
    animation->play(movement);
    if (reducedMotion()) animation->settle();
}
