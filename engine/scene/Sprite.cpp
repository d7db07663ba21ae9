/*
 * Draws one sprite frame as a tinted, textured quad. The create functions that take a picture all
 * end in initWithSpriteFrame; a bare texture is first wrapped in a frame covering the whole image.
 * setDisplayFrame keeps the frame and sizes the node to its untrimmed box, and draw has makeQuad
 * work out world corners, texture coordinates and colour from that frame.
 */
#include "engine/scene/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& imageName) {
    Texture* texture = TextureCache::instance().addImage(imageName);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    auto* sprite = new Sprite;
    // Only a sprite that initialised goes to the autorelease pool; a failed one is deleted here
    // and the caller gets null.
    if (!sprite->initWithTexture(texture)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* sprite = new Sprite;
    if (!sprite->initWithSpriteFrame(frame)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    // An unknown name gives a null frame, which createWithSpriteFrame turns into a null sprite.
    return createWithSpriteFrame(SpriteFrameCache::instance().getSpriteFrame(frameName));
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

bool Sprite::init() { return true; }

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) return false;
    return initWithSpriteFrame(SpriteFrame::create(texture, Rect(0.f, 0.f, float(texture->width), float(texture->height))));
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    frame_ = frame;
    // A null frame removes the picture but leaves the last content size in place.
    if (frame) setContentSize(frame->getOriginalSize());
}

bool Sprite::setDisplayFrameWithName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrame(frameName);
    // An unknown name leaves the current picture as it was.
    if (!frame) return false;
    setDisplayFrame(frame);
    return true;
}

Quad Sprite::makeQuad(const AffineTransform& world, uint8_t opacity) const {
    Quad quad;
    if (!frame_) return quad;
    const Rect rect = frame_->getRect();
    const Size original = frame_->getOriginalSize();
    const Vec2 offset = frame_->getOffset();

    // The trimmed picture sits in the untrimmed box, centred and then moved by the offset.
    float x0 = (original.width - rect.size.width) * 0.5f + offset.x;
    float y0 = (original.height - rect.size.height) * 0.5f + offset.y;
    float x1 = x0 + rect.size.width;
    float y1 = y0 + rect.size.height;
    // Mirrors inside the untrimmed box, so the trimmed margins change sides too: in a box 100
    // wide, a picture from 10 to 40 moves to 60 to 90.
    if (flipX_) {
        float w = original.width;
        float nx0 = w - x1, nx1 = w - x0;
        x0 = nx0;
        x1 = nx1;
    }
    if (flipY_) {
        float h = original.height;
        float ny0 = h - y1, ny1 = h - y0;
        y0 = ny0;
        y1 = ny1;
    }
    quad.bl.x = x0; quad.bl.y = y0;
    quad.br.x = x1; quad.br.y = y0;
    quad.tl.x = x0; quad.tl.y = y1;
    quad.tr.x = x1; quad.tr.y = y1;
    for (Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        Vec2 p = world.apply(Vec2(v->x, v->y));
        v->x = p.x;
        v->y = p.y;
    }

    // Texture space has v growing downwards from the top row of the image.
    const Texture* texture = frame_->getTexture();
    // Dividing by 1 when the texture or its size is missing keeps the coordinates finite.
    const float tw = texture && texture->width > 0 ? float(texture->width) : 1.f;
    const float th = texture && texture->height > 0 ? float(texture->height) : 1.f;
    // rect holds the upright size. A rotated picture of 30 by 50 covers an area of 50 by 30 in the
    // texture.
    const float areaW = frame_->isRotated() ? rect.size.height : rect.size.width;
    const float areaH = frame_->isRotated() ? rect.size.width : rect.size.height;
    const float u0 = rect.origin.x / tw, u1 = (rect.origin.x + areaW) / tw;
    const float v0 = rect.origin.y / th, v1 = (rect.origin.y + areaH) / th;
    // Corners of the picture in texture space: (left, top, right, bottom) of the picture.
    struct UV { float u, v; };
    UV tl{u0, v0}, tr{u1, v0}, bl{u0, v1}, br{u1, v1};
    if (frame_->isRotated()) {
        // Stored turned 90° clockwise: the picture's top-left is the area's top-right, etc.
        tl = {u1, v0};
        tr = {u1, v1};
        br = {u0, v1};
        bl = {u0, v0};
    }
    // The corners are already named as the upright picture sees them, so these swaps work for
    // rotated frames too. Moving the box above did not mirror the image itself; this does.
    if (flipX_) {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (flipY_) {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    quad.tl.u = tl.u; quad.tl.v = tl.v;
    quad.tr.u = tr.u; quad.tr.v = tr.v;
    quad.bl.u = bl.u; quad.bl.v = bl.v;
    quad.br.u = br.u; quad.br.v = br.v;

    // Premultiplied: the tint is scaled by the opacity, alpha carries the opacity.
    const Color3B c = getColor();
    // Widened to unsigned before multiplying: a tint of 200 at opacity 128 gives 25600 / 255 =
    // 100.
    Color4B color{static_cast<uint8_t>(unsigned(c.r) * opacity / 255), static_cast<uint8_t>(unsigned(c.g) * opacity / 255),
                  static_cast<uint8_t>(unsigned(c.b) * opacity / 255), opacity};
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
    return quad;
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity) {
    // Without a frame, or with a blank one, nothing reaches the queue.
    if (!frame_ || frame_->isBlank()) return;
    queue.push(frame_->getTexture(), blend_, makeQuad(world, opacity));
}

}  // namespace eng
