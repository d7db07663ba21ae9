/*
 * Walks a node tree and works out the height in pixels of the letters it draws. A table read once
 * from JSON gives each text picture and font its letter height in design units; Walk matches
 * labels, sprites and armature bones to that table and multiplies by the vertical scale of their
 * world transform and the pixels per unit. Texts the table does not name are passed over, so
 * textHeightsKnown() tells an empty result from a table that could not be read.
 */
#include "tests/support/DrawnText.h"

#include <json/json.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

struct Heights {
    std::map<std::string, float> pictures;  // by frame or loose picture name
    std::map<std::string, float> fonts;     // by .fnt name
    // True only when both maps got entries; a missing file, bad JSON or an empty section leaves it
    // false.
    bool read = false;
};

// The table lies beside the resources the tests draw from; a build that takes another
// build's resources (the sanitizer builds) reads that build's table.
const Heights& heights() {
    static const Heights table = [] {
        Heights h;
        std::error_code error;
        // canonical() follows symbolic links, so the parent folder below is the one where the
        // resources really lie.
        const std::filesystem::path resources =
            std::filesystem::canonical(std::string(GR_BINARY_DIR) + "/resources", error);
        std::ifstream in(resources.parent_path() / "art" / "text_heights.json");
        Json::Value root;
        if (error || !in || !Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) return h;
        for (const std::string& name : root["pictures"].getMemberNames())
            h.pictures[name] = root["pictures"][name]["glyph"].asFloat();
        for (const std::string& name : root["fonts"].getMemberNames())
            h.fonts[name] = root["fonts"][name]["glyph"].asFloat();
        h.read = !h.pictures.empty() && !h.fonts.empty();
        return h;
    }();
    return table;
}

// How much a transform stretches its y axis (the letters' height; text is never turned).
float verticalScale(const eng::AffineTransform& t) { return std::hypot(t.c, t.d); }

// One walk over a tree, appending to the caller's list in drawing-tree order, parents before their
// children.
class Walk {
public:
    Walk(float pixelsPerUnit, std::vector<DrawnText>& out) : pixelsPerUnit_(pixelsPerUnit), out_(out) {
        eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
        // Turns the table round, from frame to name, since a sprite or bone knows only its frame.
        // Only frames in the cache at this moment are found. Every name stored here comes from the
        // table, so the later at() lookups cannot throw.
        for (const auto& [name, glyph] : heights().pictures)
            if (cache.hasSpriteFrame(name)) frames_[cache.getSpriteFrame(name)] = name;
    }

    void node(eng::Node* n) {
        // A hidden or fully transparent node ends the walk for its whole subtree.
        if (!n->isVisible() || n->getOpacity() == 0) return;
        if (auto* label = dynamic_cast<eng::Label*>(n)) labelText(label);
        else if (auto* armature = dynamic_cast<eng::Armature*>(n)) bones(armature, outerParentWorld(armature));
        else if (auto* sprite = dynamic_cast<eng::Sprite*>(n)) spriteText(sprite);
        for (eng::Node* child : n->getChildren()) node(child);
    }

private:
    void add(const std::string& what, float glyph, const eng::AffineTransform& world) {
        // A glyph of 20 units under a transform with c = 0 and d = 1.5, at 2 pixels per unit,
        // gives 60 pixels.
        out_.push_back({what, glyph * verticalScale(world) * pixelsPerUnit_});
    }

    void labelText(eng::Label* label) {
        if (label->getString().empty() || !label->getFont()) return;
        auto font = heights().fonts.find(label->getFont()->name());
        if (font == heights().fonts.end()) return;
        add(font->first + " \"" + label->getString() + "\"", font->second, label->nodeToWorldTransform());
    }

    void spriteText(eng::Sprite* sprite) {
        std::string name;
        // The frame is tried first; the texture's name serves for a loose picture that has no
        // known frame.
        if (auto frame = frames_.find(sprite->getDisplayFrame()); frame != frames_.end()) name = frame->second;
        else if (sprite->getTexture() && heights().pictures.count(sprite->getTexture()->name)) name = sprite->getTexture()->name;
        if (!name.empty()) add(name, heights().pictures.at(name), sprite->nodeToWorldTransform());
    }

    static eng::AffineTransform outerParentWorld(eng::Armature* armature) {
        eng::Node* parent = armature->getParent();
        return parent ? parent->nodeToWorldTransform() : eng::AffineTransform::identity();
    }

    // A child armature's bones go through the bone that carries it, up to the outermost
    // armature's parent.
    void bones(eng::Armature* armature, const eng::AffineTransform& outerWorld) {
        for (eng::Bone* bone : armature->getBones()) {
            if (bone->getCascadedOpacity() <= 0.f) continue;
            if (eng::Armature* child = bone->getChildArmature()) {
                // The child gets the same outerWorld, not one extended by this bone: its
                // armatureToOuterParentTransform() already holds the way through the carrying
                // bone, which would otherwise count twice.
                bones(child, outerWorld);
                continue;
            }
            auto frame = frames_.find(bone->getDisplayFrame());
            if (frame == frames_.end()) continue;
            const eng::AffineTransform world =
                outerWorld.concat(armature->armatureToOuterParentTransform()).concat(bone->getArmatureTransform());
            add(frame->second, heights().pictures.at(frame->second), world);
        }
    }

    float pixelsPerUnit_;
    std::vector<DrawnText>& out_;
    std::map<const eng::SpriteFrame*, std::string> frames_;
};

}  // namespace

bool textHeightsKnown() { return heights().read; }

std::vector<DrawnText> drawnTexts(eng::Node* root, float pixelsPerUnit) {
    std::vector<DrawnText> out;
    // The Walk is built anew for each call, so it sees the frames cached by then. A null root
    // gives an empty list.
    if (root) Walk(pixelsPerUnit, out).node(root);
    return out;
}
