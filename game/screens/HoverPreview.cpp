/*
 * Draws rims over a group of cells by recycling sprites and passes the group's size and worth to
 * the effects. After attach, the header's show runs each frame: it stops at sameAsShown if nothing
 * changed, otherwise it clears, places one rim per cell and announces. The pool only grows, and
 * used_ marks how many of its rims are taken.
 */
#include "game/screens/HoverPreview.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/screens/ScoreEffects.h"

namespace {
const char* const kRimFrame = "sprites-hover_tile.png";
// Above the pieces, under the bars, labels and popups.
constexpr int kRimZ = 1;
}  // namespace

void HoverPreview::attach(eng::Node* screen, ScoreEffects* effects) {
    effects_ = effects;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrame(kRimFrame);
    if (!screen || !frame) return;
    // The batch takes the rim frame's own texture, because its children must share one texture.
    rims_ = eng::SpriteBatchNode::createWithTexture(frame->getTexture());
    if (rims_) screen->addChild(rims_, kRimZ);
}

bool HoverPreview::sameAsShown(const CellList& group) const {
    if (group.size() != shown_.size()) return false;
    for (int i = 0; i < group.size(); ++i)
        if (group[i].row != shown_[i].row || group[i].col != shown_[i].col) return false;
    return true;
}

void HoverPreview::placeRim(eng::Vec2 at) {
    if (!rims_) return;
    if (used_ == static_cast<int>(pool_.size())) {
        eng::Sprite* rim = eng::Sprite::createWithSpriteFrameName(kRimFrame);
        if (!rim) return;
        rims_->addChild(rim);
        pool_.push_back(rim);
    }
    eng::Sprite* rim = pool_[static_cast<std::size_t>(used_++)];
    rim->setPosition(at);
    rim->setVisible(true);
}

void HoverPreview::announce(int count, int points) {
    points_ = points;
    if (effects_) effects_->showPreview(count, points);
}

void HoverPreview::clear() {
    for (eng::Sprite* rim : pool_) rim->setVisible(false);
    used_ = 0;
    // Tested before shown_ is emptied, so clearing with nothing shown leaves the info line alone.
    if (!shown_.empty() && effects_) effects_->clearPreview();
    shown_.clear();
    points_ = 0;
}
