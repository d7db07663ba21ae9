#include "game/screens/TallLayout.h"

#include <cstring>

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "game/shell/DesignFit.h"
#include "game/shell/VisibleRect.h"

namespace {
bool named(std::initializer_list<const char*> names, const std::string& name) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}
}  // namespace

float tallFactor() {
    const eng::Rect visible = VisibleRect::getVisibleRect();
    const float extra = extraHeight(visible);
    const float reference = visible.size.height - extra;
    return reference > 0.f ? visible.size.height / reference : 1.f;
}

void spreadOverTallFrame(eng::Armature* armature, std::initializer_list<const char*> topRow,
                         std::initializer_list<const char*> bottomRow, const char* stretch) {
    if (!armature || !armature->getArmatureData()) return;
    const float extra = extraHeight(VisibleRect::getVisibleRect());
    if (extra <= 0.f) return;
    const float factor = tallFactor();
    const float scale = armature->getScaleY() != 0.f ? armature->getScaleY() : 1.f;
    for (const eng::BoneData& data : armature->getArmatureData()->bones) {
        if (!data.parent.empty()) continue;  // children follow their parent
        eng::Bone* bone = armature->getBone(data.name);
        if (!bone) continue;
        float shift = data.rest.y * (factor - 1.f);
        if (named(topRow, data.name)) shift = extra * 0.5f / scale;
        else if (named(bottomRow, data.name)) shift = -extra * 0.5f / scale;
        const bool grows = stretch && data.name == stretch;
        bone->setLayoutShift({0.f, shift}, grows ? factor : 1.f);
    }
}
