#pragma once
// A live skeletal armature: a node that owns a tree of bones built from an ArmatureData,
// plays its movements and draws the bones' displays as quads.
//
// Placement: the content size is the box of every bone display at the rest pose, and the
// anchor point is taken relative to that box (default (0.5, 0.5)), so "anchor (0, 1) at
// the top-left corner" and "centred on a point" work whatever origin the artist drew
// around. The box is measured once, when the armature is built.
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

class Armature : public Node {
public:
    // Null, with a log line, when no armature of that name was loaded.
    static Armature* create(const std::string& name);
    Armature();
    ~Armature() override;
    bool init() override;
    virtual bool init(const std::string& name);

    const std::string& getArmatureName() const { return armatureName_; }
    const ArmatureData* getArmatureData() const { return data_.get(); }

    // Null (without a log line: callers probe for optional bones) for an unknown name.
    Bone* getBone(const std::string& name) const;
    // In the file's tree order; a parent comes before its children.
    const std::vector<Bone*>& getBones() const { return bonePointers_; }
    // Bone::getBoundingBox of the named bone; an unknown bone logs and gives a zero rect.
    Rect getBoneBox(const std::string& name) const;
    // Union of every shown display's box at the current pose, in this armature's space
    // before the anchor shift (the bones' own coordinates).
    Rect getPoseBox() const;

    ArmatureAnimation* getAnimation() { return animation_.get(); }
    const ArmatureAnimation* getAnimation() const { return animation_.get(); }
    // Shorthand for getAnimation()->setMovementEventCallFunc.
    void setMovementEventCallFunc(MovementEventCallback callback);

    // The bone carrying this armature when it is another bone's display, else null.
    Bone* getParentBone() const { return parentBone_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // Idle when neither its own movement nor a child armature's moves.
    bool isUpdateIdle() const override;
    void draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity) override;

    // Bone (armature) space to the space the outermost armature sits in.
    AffineTransform armatureToOuterParentTransform() const;
    // Bone space to this node's local space: the shift that makes the anchor box-relative.
    AffineTransform armatureToNodeTransform() const;

private:
    friend class Bone;
    void setParentBone(Bone* bone) { parentBone_ = bone; }
    void markTransformsDirty() { transformsDirty_ = true; }
    void updateTransformsIfDirty() const;
    void buildDisplays();
    void buildDrawOrder();
    // Draws the bones with `base` mapping bone space to design units; the tint (this node's
    // colour, times a parent armature's) greys or colours every display alike.
    void drawBones(RenderQueue& queue, const AffineTransform& base, float alpha, Color3B tint) const;
    // Advances the child armatures that are showing, once per frame.
    void updateChildArmatures(float dt);

    std::string armatureName_;
    std::shared_ptr<const ArmatureData> data_;
    std::vector<RefPtr<Bone>> bones_;
    std::vector<Bone*> bonePointers_;
    std::vector<Bone*> drawOrder_;
    std::unique_ptr<ArmatureAnimation> animation_;
    Bone* parentBone_ = nullptr;
    Vec2 boxOrigin_;
    mutable RefPtr<Sprite> frameDrawer_;
    mutable bool transformsDirty_ = true;
};

}  // namespace eng
