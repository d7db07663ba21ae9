/*
 * Turns the boxes of an armature's bones into places for nodes, buttons and hit tests. A caller
 * reads a box with boneBox, then stretches a node over it or gets a menu item, which the caller
 * still has to put in a menu. Hit tests go the other way: a point goes in, and the bones under it
 * come out as a list that containBone searches by name.
 */
#include "game/screens/BoneBox.h"

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"

eng::Rect boneBox(const eng::Armature* armature, const std::string& bone) {
    return armature ? armature->getBoneBox(bone) : eng::Rect();
}

void fitNodeToBox(eng::Node* node, const eng::Rect& box) {
    if (!node) return;
    node->setPosition({box.midX(), box.midY()});
    const eng::Size size = node->getContentSize();
    // An axis with no content size keeps its scale, which avoids a division by zero. A node 100
    // wide over a box 50 wide gets 0.5.
    if (size.width > 0.f) node->setScaleX(box.size.width / size.width);
    if (size.height > 0.f) node->setScaleY(box.size.height / size.height);
}

eng::MenuItem* makeBoneBoxButton(const eng::Rect& box, const std::string& name, std::function<void()> onPress,
                                 const std::string& picture) {
    // The callback is captured by copy, so the item does not depend on the caller's object; an
    // empty one makes a press do nothing.
    auto press = [onPress](eng::Ref*) {
        if (onPress) onPress();
    };
    eng::MenuItem* item = nullptr;
    if (picture.empty()) {
        item = eng::MenuItem::create(press);
        if (!item) return nullptr;
        item->setAnchorPoint({0.5f, 0.5f});
        item->setContentSize(box.size);
        item->setPosition({box.midX(), box.midY()});
    } else {
        item = eng::MenuItemImage::create(picture, picture, press);
        if (!item) return nullptr;
        fitNodeToBox(item, box);
    }
    item->setName(name);
    return item;
}

namespace {
void collectBones(eng::Armature* armature, eng::Vec2 point, std::vector<eng::Bone*>& out) {
    for (eng::Bone* bone : armature->getBones()) {
        if (bone->getBoundingBox().containsPoint(point)) out.push_back(bone);
        // A child armature is searched even when its bone's own box misses the point, and its hits
        // follow that bone's in the list.
        if (eng::Armature* child = bone->getChildArmature()) collectBones(child, point, out);
    }
}
}  // namespace

std::vector<eng::Bone*> getBoneArray(eng::Armature* armature, eng::Vec2 point) {
    std::vector<eng::Bone*> bones;
    if (!armature || !armature->boundingBox().containsPoint(point)) return bones;
    collectBones(armature, point, bones);
    return bones;
}

bool containBone(const std::vector<eng::Bone*>* bones, const std::string& name) {
    if (!bones) return false;
    for (const eng::Bone* bone : *bones)
        if (bone->getName() == name) return true;
    return false;
}

void setTouchAndMenu(eng::Layer* layer, eng::Menu* menu, bool enabled) {
    if (layer) layer->setTouchEnabled(enabled);
    if (menu) menu->setEnabled(enabled);
}
