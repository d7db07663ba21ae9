#pragma once
// A rectangle of a texture that a sprite shows, as an atlas describes it: the rect in texture
// pixels, whether it is stored turned 90° clockwise, the trimmed centre's offset from the
// untrimmed centre (y up), and the untrimmed size the sprite takes as its content size.
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // rectInPixels holds the frame's unrotated width and height; when rotated the texture
    // area it covers is height wide and width tall. Returns null without a texture.
    static SpriteFrame* create(Texture* texture, Rect rectInPixels, bool rotated, Vec2 offset,
                               Size originalSize);
    // The whole rect, untrimmed and unrotated.
    static SpriteFrame* create(Texture* texture, Rect rectInPixels);
    bool init(Texture* texture, Rect rectInPixels, bool rotated, Vec2 offset, Size originalSize);

    Texture* getTexture() const { return texture_.get(); }
    Rect getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }
    // Every pixel transparent (the boxes screens lay buttons over): it gives a bone its box
    // but is never drawn, so it neither costs quads nor splits a batch between two pages.
    bool isBlank() const { return blank_; }
    void setBlank(bool blank) { blank_ = blank; }

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    bool blank_ = false;
};

}  // namespace eng
