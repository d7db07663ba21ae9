/*
 * Shows the group under the pointer with one ring sprite per cell and passes its size and worth to
 * the effects' info line. attach() loads the atlas and adds the batch node that holds the rings.
 * When the group changes, show() calls clear(), then placeRing() for each cell, then announce().
 * Ring sprites are hidden and reused, so the pool grows only to the largest group shown so far.
 */
#include "game/screens/HoverPreview.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/screens/ScoreEffects.h"

namespace {
// The rings share the candies' atlas.
const char* const kAtlas = "stars.plist";
// Above the pieces, under the bars, labels and popups.
constexpr int kRingZ = 1;
}  // namespace

const char* HoverPreview::ringFrame(StarColor colour) {
    static const char* const frames[5] = {"red_glow.png", "yellow_glow.png", "green_glow.png", "blue_glow.png",
                                          "purple_glow.png"};
    return isPiece(colour) ? frames[colourCode(colour) - 1] : frames[0];
}

// When the screen or the red frame is missing, no batch node is made and placeRing() does nothing,
// but effects_ is already set, so the worth is still announced.
void HoverPreview::attach(eng::Node* screen, ScoreEffects* effects) {
    effects_ = effects;
    auto& frames = eng::SpriteFrameCache::instance();
    frames.addSpriteFramesWithFile(kAtlas);
    eng::SpriteFrame* frame = frames.getSpriteFrame(ringFrame(StarColor::Red));
    if (!screen || !frame) return;
    rings_ = eng::SpriteBatchNode::createWithTexture(frame->getTexture());
    if (rings_) screen->addChild(rings_, kRingZ);
}

// Cells are compared in list order, so the same cells in another order count as a change and are
// redrawn.
bool HoverPreview::sameAsShown(const CellList& group) const {
    if (group.size() != shown_.size()) return false;
    for (int i = 0; i < group.size(); ++i)
        if (group[i].row != shown_[i].row || group[i].col != shown_[i].col) return false;
    return true;
}

void HoverPreview::placeRing(eng::Vec2 at, StarColor colour) {
    if (!rings_) return;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrame(ringFrame(colour));
    if (!frame) return;
    // used_ counts the rings taken since the last clear(). After a group of 3, a group of 5 reuses
    // three sprites and creates two.
    if (used_ == static_cast<int>(pool_.size())) {
        eng::Sprite* ring = eng::Sprite::createWithSpriteFrame(frame);
        if (!ring) return;
        rings_->addChild(ring);
        pool_.push_back(ring);
    }
    eng::Sprite* ring = pool_[static_cast<std::size_t>(used_++)];
    // A reused ring may still carry the frame of another colour.
    ring->setDisplayFrame(frame);
    ring->setPosition(at);
    ring->setVisible(true);
}

void HoverPreview::announce(int count, int points) {
    points_ = points;
    if (effects_) effects_->showPreview(count, points);
}

void HoverPreview::clear() {
    for (eng::Sprite* ring : pool_) ring->setVisible(false);
    used_ = 0;
    // shown_ is filled only for groups of two or more, so effects that were given no preview are
    // not asked to clear one.
    if (!shown_.empty() && effects_) effects_->clearPreview();
    shown_.clear();
    points_ = 0;
}
