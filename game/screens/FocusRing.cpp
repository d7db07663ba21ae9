/*
 * Draws a frame round a box supplied by a callback, cut from one picture as four corners and four
 * edges. init() builds the eight sprites and schedules follow(), which asks the callback for the
 * box, hides the ring when there is none and otherwise has place() lay the pieces out. Owners may
 * also call follow() themselves to update it sooner.
 */
#include "game/screens/FocusRing.h"

#include <algorithm>

#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace {
const char* const kPicture = "btns/focus_ring.png";
}  // namespace

FocusRing* FocusRing::create(Where where) { return eng::createAutoreleased<FocusRing>(std::move(where)); }

bool FocusRing::init(Where where) {
    if (!eng::Node::init() || !where) return false;
    eng::Texture* texture = eng::TextureCache::instance().addImage(kPicture);
    if (!texture || texture->width < 3 || texture->height < 3) return false;
    where_ = std::move(where);
    // A third of the picture each way: corners keep their curve, edges stretch along.
    const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    // Corners are square, with their side taken from the width alone: a picture 48 wide gives 16.
    corner_ = w / 3.f;
    const float c = corner_, m = w - 2.f * c;
    // place() relies on this order: four corners, then the top, bottom, left and right edges.
    const eng::Rect pieces[8] = {
        {0.f, 0.f, c, c},   {w - c, 0.f, c, c}, {0.f, h - c, c, c}, {w - c, h - c, c, c},  // corners
        {c, 0.f, m, c},     {c, h - c, m, c},   {0.f, c, c, h - 2.f * c}, {w - c, c, c, h - 2.f * c},  // edges
    };
    for (int i = 0; i < 8; ++i) {
        eng::SpriteFrame* frame = eng::SpriteFrame::create(texture, pieces[i]);
        parts_[i] = frame ? eng::Sprite::createWithSpriteFrame(frame) : nullptr;
        if (!parts_[i]) return false;
        parts_[i]->setAnchorPoint({0.f, 0.f});
        addChild(parts_[i]);
    }
    setVisible(false);
    schedule([this](float) { follow(); }, 0.f, "follow");
    return true;
}

void FocusRing::follow() {
    const std::optional<eng::Rect> box = where_ ? where_() : std::nullopt;
    setVisible(box.has_value());
    if (box) place(*box);
}

void FocusRing::place(const eng::Rect& box) {
    box_ = box;
    const float c = corner_;
    // Never narrower than its two corners.
    const float left = box.minX() - kMargin, bottom = box.minY() - kMargin;
    const float width = std::max(box.size.width + 2.f * kMargin, 2.f * c);
    const float height = std::max(box.size.height + 2.f * kMargin, 2.f * c);
    // The pieces are anchored at their lower left, so these are where the right and top pieces
    // begin, one corner in from the outer edge.
    const float right = left + width - c, top = bottom + height - c;
    // The picture's rows run top down; design units run bottom up.
    const eng::Vec2 corners[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    for (int i = 0; i < 4; ++i) parts_[i]->setPosition(corners[i]);
    const float across = width - 2.f * c, along = height - 2.f * c;
    const float pieceMiddle = parts_[4]->getContentSize().width;
    const float pieceSide = parts_[6]->getContentSize().height;
    parts_[4]->setPosition({left + c, top});
    parts_[5]->setPosition({left + c, bottom});
    parts_[6]->setPosition({left, bottom + c});
    parts_[7]->setPosition({right, bottom + c});
    // Edges stretch only along their length: with corners of 16 and a ring 96 wide, 64 is left to
    // cover, so a middle piece of 16 is scaled by 4. At the smallest ring the scale is zero.
    for (int i : {4, 5}) parts_[i]->setScaleX(pieceMiddle > 0.f ? across / pieceMiddle : 0.f);
    for (int i : {6, 7}) parts_[i]->setScaleY(pieceSide > 0.f ? along / pieceSide : 0.f);
}
