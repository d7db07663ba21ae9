/*
 * Fills a frame from an atlas entry or from a plain rect; both factories go through init, which
 * refuses a null texture before any field is set.
 */
#include "engine/scene/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rectInPixels, bool rotated, Vec2 offset,
                                 Size originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rectInPixels, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rectInPixels) {
    // A 64x32 rect gives a frame whose original size is 64x32 too.
    return create(texture, rectInPixels, false, Vec2(), rectInPixels.size);
}

bool SpriteFrame::init(Texture* texture, Rect rectInPixels, bool rotated, Vec2 offset, Size originalSize) {
    if (!texture) return false;
    texture_ = texture;
    rect_ = rectInPixels;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

}  // namespace eng
