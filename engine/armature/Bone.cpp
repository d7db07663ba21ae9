/*
 * Holds one bone's animated values, its code-set adjustments and its display slots, and answers
 * what it shows and where. Setters that affect placement, opacity or the shown display only mark
 * the armature's transforms dirty; the getters for the armature transform and cascaded opacity
 * first let the armature recompute, which fills world_ and cascadedOpacity_. Display switches come
 * from code through changeDisplayByIndex or from playback through applyMovementDisplay, and both
 * end in showDisplay.
 */
#include "engine/armature/Bone.h"

#include <cmath>

#include "engine/armature/Armature.h"
#include "engine/core/Log.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

namespace {
constexpr float kDegreesToRadians = 0.017453292519943295f;
}  // namespace

Bone::Bone(Armature* armature, const BoneData& data)
    : armature_(armature), name_(data.name), z_(data.z), displayIndex_(data.displayIndex), pose_(data.rest) {}

Bone::~Bone() {
    // A child armature can outlive this bone if something else holds a reference, so its pointer
    // back here is cleared.
    for (Display& d : displays_)
        if (d.armature) d.armature->setParentBone(nullptr);
}

// Callers have already rejected a negative index, which the cast would turn into a huge size. The
// old child is unlinked before the assignment, since that may release the last reference to it.
// Putting index 3 into an empty list makes four slots, the first three empty.
void Bone::setDisplay(int index, Display display) {
    std::size_t at = static_cast<std::size_t>(index);
    if (at >= displays_.size()) displays_.resize(at + 1);
    if (displays_[at].armature && displays_[at].armature != display.armature)
        displays_[at].armature->setParentBone(nullptr);
    displays_[at] = std::move(display);
    if (displays_[at].armature) displays_[at].armature->setParentBone(this);
    armature_->markTransformsDirty();
}

void Bone::addDisplay(SpriteFrame* frame, int index) {
    if (!frame || index < 0) {
        logLine("bone \"%s\" of armature \"%s\": addDisplay with %s ignored", name_.c_str(),
                armature_->getArmatureName().c_str(), frame ? "a negative index" : "no sprite frame");
        return;
    }
    Display display;
    display.frame = frame;
    setDisplay(index, std::move(display));
}

void Bone::addDisplay(Armature* childArmature, int index) {
    if (!childArmature || index < 0 || childArmature == armature_) {
        logLine("bone \"%s\" of armature \"%s\": addDisplay with %s ignored", name_.c_str(),
                armature_->getArmatureName().c_str(),
                !childArmature ? "no armature" : index < 0 ? "a negative index" : "its own armature");
        return;
    }
    Display display;
    display.armature = childArmature;
    setDisplay(index, std::move(display));
}

void Bone::changeDisplayByIndex(int index, bool force) {
    if (index < -1 || index >= static_cast<int>(displays_.size())) {
        logLine("bone \"%s\" of armature \"%s\": no display %d (it has %d)", name_.c_str(),
                armature_->getArmatureName().c_str(), index, static_cast<int>(displays_.size()));
        return;
    }
    displayPinned_ = force;
    pinnedIndex_ = index;
    showDisplay(index);
}

void Bone::applyMovementDisplay(int index) {
    if (index < -1 || (!displayPinned_ && index >= static_cast<int>(displays_.size()))) return;
    // With display 2 pinned, a key naming 0 shows 2 and a key naming -1 hides the bone. The upper
    // range check above is skipped for a pinned bone because the key's index is replaced here.
    if (displayPinned_ && index >= 0) index = pinnedIndex_;
    showDisplay(index);
}

void Bone::showDisplay(int index) {
    if (index == displayIndex_) return;
    displayIndex_ = index;
    armature_->markTransformsDirty();
}

SpriteFrame* Bone::getDisplayFrame() const {
    // The index is taken from the bone data before any display is added, so it can point past the
    // end of the list.
    if (displayIndex_ < 0 || displayIndex_ >= static_cast<int>(displays_.size())) return nullptr;
    return displays_[static_cast<std::size_t>(displayIndex_)].frame.get();
}

Armature* Bone::getChildArmature() const {
    if (displayIndex_ < 0 || displayIndex_ >= static_cast<int>(displays_.size())) return nullptr;
    return displays_[static_cast<std::size_t>(displayIndex_)].armature.get();
}

Rect Bone::getDisplayRect() const {
    if (SpriteFrame* frame = getDisplayFrame()) {
        Size size = frame->getOriginalSize();
        return {-size.width * 0.5f, -size.height * 0.5f, size.width, size.height};
    }
    if (Armature* child = getChildArmature()) return child->getPoseBox();
    return {0.f, 0.f, 0.f, 0.f};
}

Rect Bone::getBoundingBox() const {
    AffineTransform toParent = armature_->armatureToOuterParentTransform().concat(getArmatureTransform());
    return toParent.applyToRect(getDisplayRect());
}

void Bone::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    armature_->markTransformsDirty();
}

void Bone::setPose(const BonePose& pose) {
    pose_ = pose;
    armature_->markTransformsDirty();
}

void Bone::setLayoutShift(Vec2 shift, float scaleY) {
    layoutShift_ = shift;
    layoutScaleY_ = scaleY;
    armature_->markTransformsDirty();
}

AffineTransform Bone::localTransform() const {
    // Scale, then turn clockwise (y is up), then move.
    float r = pose_.rotation * kDegreesToRadians;
    float cs = std::cos(r), sn = std::sin(r);
    const float scaleY = pose_.scaleY * layoutScaleY_;
    AffineTransform t;
    // At 90 degrees with scales of 1 this gives a = 0, b = -1, c = 1, d = 0: the x axis points
    // down, which is clockwise with y up.
    t.a = pose_.scaleX * cs;
    t.b = -pose_.scaleX * sn;
    t.c = scaleY * sn;
    t.d = scaleY * cs;
    t.tx = pose_.x + layoutShift_.x;
    t.ty = pose_.y + layoutShift_.y;
    return t;
}

AffineTransform Bone::getArmatureTransform() const {
    armature_->updateTransformsIfDirty();
    return world_;
}

float Bone::getCascadedOpacity() const {
    armature_->updateTransformsIfDirty();
    return cascadedOpacity_;
}

}  // namespace eng
