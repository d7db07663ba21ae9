/*
 * Builds a tree of bones from loaded armature data and draws it as one node. init(name) creates
 * the bones, links them to their parents, fills their displays with sprite frames or nested
 * armatures, settles the draw order and takes the node's size from the starting pose. update()
 * then advances the animation, next the nested armatures, and delivers the events last, while
 * draw() turns the current pose into quads. Bone transforms are cached in armature space and
 * recomputed only when transformsDirty_ is set. A nested armature is placed, updated and drawn
 * through the bone that shows it.
 */
#include "engine/armature/Armature.h"

#include <algorithm>
#include <functional>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {

namespace {
// Names of the armatures being built right now, outermost first: an armature that lists
// itself (directly or through others) as a display would otherwise recurse forever.
std::vector<std::string>& buildStack() {
    static std::vector<std::string> stack;
    return stack;
}

AffineTransform translation(float x, float y) {
    AffineTransform t;
    t.tx = x;
    t.ty = y;
    return t;
}
}  // namespace

Armature* Armature::create(const std::string& name) { return createAutoreleased<Armature>(name); }

Armature::Armature() : animation_(std::make_unique<ArmatureAnimation>(this)) {}

Armature::~Armature() = default;

// Leaves an armature without bones: the loops over bonePointers_ find nothing, so it draws
// nothing.
bool Armature::init() { return Node::init(); }

bool Armature::init(const std::string& name) {
    if (!Node::init()) return false;
    data_ = ArmatureDataManager::instance().getArmatureData(name);
    if (!data_) {
        logLine("armature \"%s\" not found (was its file loaded?)", name.c_str());
        return false;
    }
    armatureName_ = name;
    setName(name);

    bones_.reserve(data_->bones.size());
    for (const BoneData& boneData : data_->bones) {
        Bone* bone = new Bone(this, boneData);
        bones_.emplace_back(bone);
        bone->release();  // the RefPtr holds the only reference
        // Same order as data_->bones: the parent links below and buildDisplays() use one index for
        // both lists.
        bonePointers_.push_back(bone);
    }
    for (std::size_t i = 0; i < data_->bones.size(); ++i) {
        // Only an earlier bone can be a parent: that is what keeps transform updates a single
        // pass, and it holds for anything the reader produced.
        int parent = data_->bones[i].parentIndex;
        // With any other index the bone stays a root: bone 3 with parentIndex 5 gets no parent.
        if (parent >= 0 && parent < static_cast<int>(i)) {
            bonePointers_[i]->parent_ = bonePointers_[static_cast<std::size_t>(parent)];
            bonePointers_[static_cast<std::size_t>(parent)]->children_.push_back(bonePointers_[i]);
        }
    }

    // The name is on the stack just while displays are built, because that is where nested
    // armatures are created. If A shows B and B lists A, B finds A in [A, B] and leaves that
    // display empty. Popping the name afterwards lets one armature appear several times side by
    // side.
    buildStack().push_back(name);
    buildDisplays();
    buildStack().pop_back();
    buildDrawOrder();

    // Needs the displays in place, since a bone without one adds nothing to the box. A box at
    // (-40, -10) of 80 by 120 gives that content size, and armatureToNodeTransform() then shifts
    // the drawing by (40, 10), so the box starts at the node's origin.
    Rect box = getPoseBox();
    boxOrigin_ = box.origin;
    setContentSize(box.size);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Armature::buildDisplays() {
    for (std::size_t i = 0; i < data_->bones.size(); ++i) {
        const BoneData& boneData = data_->bones[i];
        Bone* bone = bonePointers_[i];
        for (std::size_t d = 0; d < boneData.displays.size(); ++d) {
            const DisplayData& display = boneData.displays[d];
            Bone::Display slot;
            if (display.type == DisplayData::Type::Frame) {
                slot.frame = SpriteFrameCache::instance().getSpriteFrame(display.name);
                if (!slot.frame)
                    logLine("armature \"%s\" bone \"%s\": sprite frame \"%s\" not found; display %d stays empty",
                            armatureName_.c_str(), boneData.name.c_str(), display.name.c_str(), static_cast<int>(d));
            } else if (display.type == DisplayData::Type::Armature) {
                const auto& stack = buildStack();
                if (std::find(stack.begin(), stack.end(), display.name) != stack.end()) {
                    logLine("armature \"%s\" bone \"%s\": armature \"%s\" would contain itself; display %d stays empty",
                            armatureName_.c_str(), boneData.name.c_str(), display.name.c_str(), static_cast<int>(d));
                } else {
                    slot.armature = Armature::create(display.name);
                    if (!slot.armature)
                        logLine("armature \"%s\" bone \"%s\": child armature \"%s\" missing; display %d stays empty",
                                armatureName_.c_str(), boneData.name.c_str(), display.name.c_str(),
                                static_cast<int>(d));
                }
            }
            // Set even when nothing was found, so that display numbers stay those of the data.
            bone->setDisplay(static_cast<int>(d), std::move(slot));
        }
    }
}

// Goes through the tree depth first, so a bone's whole subtree stays together in the order. A body
// with the children cape (z -1), arm (z 2) and head (z 1) gives cape, body, head, arm.
void Armature::buildDrawOrder() {
    drawOrder_.clear();
    auto byZ = [](std::vector<Bone*> list) {
        // Stable, so bones of equal z keep the order of the data. The list is a copy: the bone's
        // own list of children is not reordered.
        std::stable_sort(list.begin(), list.end(), [](Bone* a, Bone* b) { return a->getZOrder() < b->getZOrder(); });
        return list;
    };
    // Like nodes: children with negative z under their parent, the rest above it.
    std::function<void(Bone*)> emit = [&](Bone* bone) {
        std::vector<Bone*> children = byZ(bone->getChildBones());
        for (Bone* child : children)
            if (child->getZOrder() < 0) emit(child);
        drawOrder_.push_back(bone);
        for (Bone* child : children)
            if (child->getZOrder() >= 0) emit(child);
    };
    std::vector<Bone*> roots;
    for (Bone* bone : bonePointers_)
        if (!bone->getParentBone()) roots.push_back(bone);
    for (Bone* root : byZ(roots)) emit(root);
}

// When bones share a name, the first one in the data is returned; null when there is none.
Bone* Armature::getBone(const std::string& name) const {
    for (Bone* bone : bonePointers_)
        if (bone->getName() == name) return bone;
    return nullptr;
}

Rect Armature::getBoneBox(const std::string& name) const {
    Bone* bone = getBone(name);
    if (!bone) {
        logLine("armature \"%s\": no bone \"%s\"", armatureName_.c_str(), name.c_str());
        return {};
    }
    return bone->getBoundingBox();
}

// The box is in armature space and covers the bones that show something, whatever their opacity.
// If no bone does, the result is a default Rect.
Rect Armature::getPoseBox() const {
    updateTransformsIfDirty();
    bool any = false;
    Rect box;
    for (Bone* bone : bonePointers_) {
        if (!bone->getDisplayFrame() && !bone->getChildArmature()) continue;
        Rect r = bone->world_.applyToRect(bone->getDisplayRect());
        // The first rectangle is taken as it is, so the starting value of box never enters the
        // union.
        box = any ? box.unionWith(r) : r;
        any = true;
    }
    return box;
}

void Armature::setMovementEventCallFunc(MovementEventCallback callback) {
    animation_->setMovementEventCallFunc(std::move(callback));
}

AffineTransform Armature::armatureToNodeTransform() const {
    // A child armature shown by a bone puts its own origin on the bone's origin.
    if (parentBone_) return AffineTransform::identity();
    return translation(-boxOrigin_.x, -boxOrigin_.y);
}

// Climbs from a nested armature through the bones that show it up to the outermost one, whose node
// transform ends the recursion. A nested armature's own node transform is left out, just as
// drawBones() leaves it out.
AffineTransform Armature::armatureToOuterParentTransform() const {
    if (parentBone_) {
        Armature* outer = parentBone_->getArmature();
        return outer->armatureToOuterParentTransform().concat(parentBone_->getArmatureTransform());
    }
    return nodeToParentTransform().concat(armatureToNodeTransform());
}

void Armature::updateTransformsIfDirty() const {
    if (!transformsDirty_) return;
    transformsDirty_ = false;
    // Tree order guarantees the parent is done before its children.
    for (Bone* bone : bonePointers_) {
        AffineTransform local = bone->localTransform();
        // The pose's opacity and the bone's own multiply, and the parent's product is multiplied
        // in below: a parent at 51 of 255 (0.2) with a child also at 0.2 leaves the child at 0.04.
        float alpha = (bone->pose_.opacity / 255.f) * (bone->opacity_ / 255.f);
        if (Bone* parent = bone->getParentBone()) {
            bone->world_ = parent->world_.concat(local);
            bone->cascadedOpacity_ = parent->cascadedOpacity_ * alpha;
        } else {
            bone->world_ = local;
            bone->cascadedOpacity_ = alpha;
        }
    }
}

void Armature::onEnter() {
    Node::onEnter();
    // Nested armatures are not added as child nodes here; their time comes from the outer
    // armature's updateChildArmatures().
    scheduleUpdate();
}

void Armature::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void Armature::update(float dt) {
    // A movement handler may remove this armature; it must live until the update returns.
    RefPtr<Armature> keepAlive(this);
    animation_->advance(dt);
    updateChildArmatures(dt);
    // Events come last, so a handler finds this armature and its nested ones already advanced by
    // dt. A nested armature delivers its own events during the call above, before the outer one
    // does.
    animation_->deliverEvents();
}

// One nested armature that still plays keeps the outer one busy, because only the outer update
// passes time on to it.
bool Armature::isUpdateIdle() const {
    if (!animation_->isIdle()) return false;
    for (const Bone* bone : bonePointers_)
        if (const Armature* child = bone->getChildArmature(); child && !child->isUpdateIdle()) return false;
    return true;
}

void Armature::updateChildArmatures(float dt) {
    for (Bone* bone : bonePointers_)
        if (Armature* child = bone->getChildArmature()) child->update(dt);
}

void Armature::draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity) {
    drawBones(queue, world.concat(armatureToNodeTransform()), opacity / 255.f, getColor());
}

namespace {
// Per channel, where 255 leaves the other colour unchanged: 200 and 128 give 25600 / 255, cut down
// to 100.
Color3B multiply(Color3B a, Color3B b) {
    return Color3B(static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
                   static_cast<uint8_t>(a.b * b.b / 255));
}
}  // namespace

// Pushes quads from back to front, following drawOrder_. For a nested armature it calls itself
// with the bone's transform as the new base, and with opacity and tint multiplied on the way down.
void Armature::drawBones(RenderQueue& queue, const AffineTransform& base, float alpha, Color3B tint) const {
    updateTransformsIfDirty();
    for (Bone* bone : drawOrder_) {
        float boneAlpha = alpha * bone->cascadedOpacity_;
        // Opacity cascades, so a bone at zero hides its child bones as well, and a nested armature
        // it shows is skipped whole.
        if (boneAlpha <= 0.f) continue;
        AffineTransform boneWorld = base.concat(bone->world_);
        if (SpriteFrame* frame = bone->getDisplayFrame()) {
            if (frame->isBlank()) continue;
            // The sprite's quad maker expects its content rectangle at the origin; a frame
            // display is centred on the bone instead.
            if (!frameDrawer_) frameDrawer_ = Sprite::create();
            // One sprite serves all the frame bones of this armature as a quad maker, so frame and
            // colour must be set anew before each makeQuad().
            frameDrawer_->setDisplayFrame(frame);
            frameDrawer_->setColor(multiply(tint, bone->getColor()));
            Size size = frame->getOriginalSize();
            // Moves the frame's middle onto the bone's origin: a 60 by 40 frame is shifted by
            // (-30, -20) before the bone's transform applies.
            AffineTransform centred = boneWorld.concat(translation(-size.width * 0.5f, -size.height * 0.5f));
            // Adding a half rounds to the nearest step: 0.5 becomes 128. The clamp below keeps the
            // value within a byte before the cast.
            int byte = static_cast<int>(boneAlpha * 255.f + 0.5f);
            queue.push(frame->getTexture(), BlendMode::Alpha,
                       frameDrawer_->makeQuad(centred, static_cast<uint8_t>(std::clamp(byte, 0, 255))));
        }
        else if (Armature* child = bone->getChildArmature())
            child->drawBones(queue, boneWorld, boneAlpha * (child->getOpacity() / 255.f), multiply(tint, child->getColor()));
    }
}

}  // namespace eng
