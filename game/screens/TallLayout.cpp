/*
 * Stretches an armature drawn for a 2:3 screen by giving its bones layout shifts. Both public
 * functions walk the root bones, work out a vertical shift from each one's rest height and leave
 * child bones to follow their parent. spreadOverTallFrame takes its amount from the visible frame,
 * while growPanel takes it from the caller and then stretches the middle bone to fit the parts it
 * has moved.
 */
#include "game/screens/TallLayout.h"

#include <algorithm>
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

// A visible area of 640 by 1280 has 320 extra over a reference of 960, giving 1280 / 960, about
// 1.33. An empty area gives 1, so callers never divide by zero.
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
    // The extra height is in design units but shifts are in armature units, hence the division by
    // this scale below; a zero scale counts as 1.
    const float scale = armature->getScaleY() != 0.f ? armature->getScaleY() : 1.f;
    for (const eng::BoneData& data : armature->getArmatureData()->bones) {
        if (!data.parent.empty()) continue;  // children follow their parent
        eng::Bone* bone = armature->getBone(data.name);
        if (!bone) continue;
        // With a factor of 1.33, a bone resting at 300 rises by about 100. The origin is at the
        // centre, so each edge lies half the extra further out, which is what the edge rows move
        // by.
        float shift = data.rest.y * (factor - 1.f);
        if (named(topRow, data.name)) shift = extra * 0.5f / scale;
        else if (named(bottomRow, data.name)) shift = -extra * 0.5f / scale;
        const bool grows = stretch && data.name == stretch;
        bone->setLayoutShift({0.f, shift}, grows ? factor : 1.f);
    }
}

namespace {
// A bone's display in the armature's own space, as it now lies.
eng::Rect boxOf(eng::Bone* bone) { return bone->getArmatureTransform().applyToRect(bone->getDisplayRect()); }
}  // namespace

void growPanel(eng::Armature* panel, float up, float down, const char* middle, const char* topPart,
               const char* bottomPart) {
    if (!panel || !panel->getArmatureData() || (up <= 0.f && down <= 0.f)) return;
    eng::Bone* mid = panel->getBone(middle);
    eng::Bone* upper = panel->getBone(topPart);
    eng::Bone* lower = panel->getBone(bottomPart);
    // The middle keeps the overlap with each part the artist gave it.
    const float overTop = mid && upper ? boxOf(mid).maxY() - boxOf(upper).minY() : 0.f;
    // Both overlaps are taken before any part is shifted, because boxOf reads the bones where they
    // currently lie.
    const float overBottom = mid && lower ? boxOf(lower).maxY() - boxOf(mid).minY() : 0.f;
    // Starting from 0 means a side without bones keeps 0, and the division below is then not
    // reached for that side.
    float highest = 0.f, lowest = 0.f;
    for (const eng::BoneData& data : panel->getArmatureData()->bones) {
        if (!data.parent.empty()) continue;
        highest = std::max(highest, data.rest.y);
        lowest = std::min(lowest, data.rest.y);
    }
    for (const eng::BoneData& data : panel->getArmatureData()->bones) {
        if (!data.parent.empty() || data.name == middle) continue;
        eng::Bone* bone = panel->getBone(data.name);
        if (!bone) continue;
        const float y = data.rest.y;
        // With up 60 and the highest bone at 300, a bone at 150 moves by 30. Below the origin y is
        // negative, so the shift points down.
        const float shift = y > 0.f ? up * y / highest : y < 0.f ? down * y / -lowest : 0.f;
        bone->setLayoutShift({0.f, shift});
    }
    if (!mid || !upper || !lower) return;
    const eng::Rect midBox = boxOf(mid);
    if (midBox.size.height <= 0.f) return;
    const float top = boxOf(upper).minY() + overTop, bottom = boxOf(lower).maxY() - overBottom;
    // If the moved parts put top at 110 and bottom at -110, a middle 160 tall is centred on 0 and
    // stretched by 220 / 160 = 1.375.
    mid->setLayoutShift({0.f, (top + bottom) * 0.5f - midBox.midY()}, (top - bottom) / midBox.size.height);
}
