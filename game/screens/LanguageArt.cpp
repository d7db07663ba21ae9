/*
 * Fills armature bones with alternative pictures and picks the one to show. Both dressing
 * functions look pictures up in the sprite frame cache, put them in fixed slots and then switch
 * the bone to one slot. A whole button is an armature fitted to its box, dressed that way and set
 * playing.
 */
#include "game/screens/LanguageArt.h"

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/screens/BoneBox.h"
#include "game/shell/Motion.h"

namespace {
const char* const kButtonFaces[] = {
    "sprites-btn_bomb.png",      "sprites-btn_brush.png",  "sprites-btn_refresh.png",
    "sprites-btn_lightning.png", "sprites-btn_main_setup.png", "sprites-game_stop.png",
    "sprites-shop_option_close.png",
};

void addFrame(eng::Bone* bone, const std::string& frameName, int index) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrame(frameName);
    // A frame the art has not drawn yet leaves its slot empty; the bone then shows nothing
    // for that index instead of refusing the whole list.
    if (frame) bone->addDisplay(frame, index);
}
}  // namespace

int languageDisplayIndex(const std::string& languageCode) { return languageCode == "zh" ? 0 : 1; }

void addLanguageDisplays(eng::Armature* armature, const std::string& boneName, const std::string& chineseFrame,
                         const std::string& otherFrame, const std::string& languageCode) {
    eng::Bone* bone = armature ? armature->getBone(boneName) : nullptr;
    if (!bone) return;
    addFrame(bone, chineseFrame, 0);
    addFrame(bone, otherFrame, 1);
    const int shown = languageDisplayIndex(languageCode);
    // addFrame skips a picture the cache lacks, so the count may be short; an index past it is not
    // requested.
    if (shown < bone->getDisplayCount()) bone->changeDisplayByIndex(shown, true);
}

void applyButtonFaces(eng::Armature* itemArmature, int shownFace) {
    eng::Bone* bone = itemArmature ? itemArmature->getBone("btn_bomb") : nullptr;
    if (!bone) return;
    // The slot is the position in kButtonFaces, which has to follow ButtonFace: kFacePause is 5
    // and gets "sprites-game_stop.png". A new face means changing the array, the enum and this
    // bound together.
    for (int i = 0; i < 7; ++i) addFrame(bone, kButtonFaces[i], i);
    if (shownFace >= 0 && shownFace < bone->getDisplayCount()) bone->changeDisplayByIndex(shownFace, true);
}

eng::Armature* makeFaceButtonArmature(const eng::Rect& box, int shownFace) {
    eng::Armature* armature = eng::Armature::create("item_bomb");
    if (!armature) return nullptr;
    fitNodeToBox(armature, box);
    applyButtonFaces(armature, shownFace);
    armature->getAnimation()->setSpeedScale(0.5f);
    playForShow(armature, "appear1");
    return armature;
}
