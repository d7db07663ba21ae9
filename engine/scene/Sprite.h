#pragma once
// A node that shows one sprite frame as one quad. Its content size is the frame's untrimmed
// size and its anchor defaults to the centre.
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

class Sprite : public Node {
public:
    // An empty sprite (draws nothing until it gets a frame).
    static Sprite* create();
    // The whole texture from the texture cache (addImage); null when it cannot be had.
    static Sprite* create(const std::string& imageName);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the frame cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    Sprite();
    bool init() override;
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture* texture);

    // Also sets the content size to the frame's untrimmed size. Null clears the frame.
    void setDisplayFrame(SpriteFrame* frame);
    // Null (and one log line) when the name is unknown; the sprite keeps its frame then.
    bool setDisplayFrameWithName(const std::string& frameName);
    SpriteFrame* getDisplayFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }
    Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // The quad this sprite emits for a given world transform and opacity (what draw pushes).
    Quad makeQuad(const AffineTransform& world, uint8_t opacity) const;
    void draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity) override;

private:
    RefPtr<SpriteFrame> frame_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace eng
