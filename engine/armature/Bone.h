#pragma once
// One bone of a live armature: its animated local values, its list of displays (sprite
// frames or child armatures) and which of them shows. Bones are owned by their armature
// and live exactly as long as it does.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace eng {

class Armature;
class SpriteFrame;

class Bone : public Ref {
public:
    Bone(Armature* armature, const BoneData& data);
    ~Bone() override;

    const std::string& getName() const { return name_; }
    Armature* getArmature() const { return armature_; }
    Bone* getParentBone() const { return parent_; }
    const std::vector<Bone*>& getChildBones() const { return children_; }
    int getZOrder() const { return z_; }

    // Puts a display at `index`, replacing what was there. An index past the end grows the
    // list (with empty slots in between) so the display really lives at that index.
    // Null or a negative index logs a line and changes nothing.
    void addDisplay(SpriteFrame* frame, int index);
    void addDisplay(Armature* childArmature, int index);
    // Shows display `index`; -1 hides the bone's display (its child bones still draw).
    // force = true pins the choice until the next changeDisplayByIndex(…, false): a
    // movement's display keys can then still hide the bone (-1) and show it again, but
    // showing means this display, whatever index the key names. That keeps language
    // variants and colour choices through movements that blink a bone.
    // Out-of-range indices log and do nothing.
    void changeDisplayByIndex(int index, bool force);
    int getDisplayIndex() const { return displayIndex_; }
    int getDisplayCount() const { return static_cast<int>(displays_.size()); }
    // The current display, or null when it is hidden, empty or of the other kind.
    SpriteFrame* getDisplayFrame() const;
    Armature* getChildArmature() const;

    // The current display's rectangle in the coordinates of the outermost armature's
    // parent (a child armature's bones go through the bone that carries it). A hidden or
    // empty display gives a zero-size rectangle at the bone's origin.
    Rect getBoundingBox() const;
    // The same rectangle in the bone's own space (frame: its untrimmed size, centred).
    Rect getDisplayRect() const;

    // Opacity set by code; multiplies with the animated opacity and cascades to child bones.
    void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // Tint set by code for this bone's own display (a greyed-out button); white leaves it.
    void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }

    const BonePose& getPose() const { return pose_; }
    void setPose(const BonePose& pose);
    // A screen's own placement of the bone on top of what the movements animate: moved by
    // `shift` (parent bone space) and stretched by `scaleY` on its own y axis. The movements
    // keep playing around the new place, so a screen can spread the art over a taller frame
    // than the artist drew for.
    void setLayoutShift(Vec2 shift, float scaleY = 1.f);
    Vec2 getLayoutShift() const { return layoutShift_; }
    AffineTransform localTransform() const;
    // Bone space to armature space, for the current pose.
    AffineTransform getArmatureTransform() const;
    // Product of the animated and code opacities along the bone chain, 0..1.
    float getCascadedOpacity() const;

    // Used by the playback: a display key reached by the movement.
    void applyMovementDisplay(int index);

private:
    friend class Armature;
    struct Display {
        RefPtr<SpriteFrame> frame;
        RefPtr<Armature> armature;
    };
    void setDisplay(int index, Display display);
    void showDisplay(int index);

    Armature* armature_;
    std::string name_;
    int z_ = 0;
    Bone* parent_ = nullptr;
    std::vector<Bone*> children_;
    std::vector<Display> displays_;
    int displayIndex_ = 0;
    bool displayPinned_ = false;
    int pinnedIndex_ = 0;
    BonePose pose_;
    Vec2 layoutShift_;
    float layoutScaleY_ = 1.f;
    uint8_t opacity_ = 255;
    Color3B color_;
    // Filled by the armature when it recomputes transforms.
    AffineTransform world_;
    float cascadedOpacity_ = 1.f;
};

}  // namespace eng
