#pragma once
// One piece on a board: a sprite that knows its colour and where it is heading. Boards
// never run actions on pieces; they set a destination (and a destination scale) and call
// onUpdate every frame, which moves the sprite there at fixed speeds and stops it exactly
// on arrival. Falling, sliding, the deal and the grow-in of new pieces are all this.
#include <string>

#include "engine/scene/Sprite.h"
#include "game/nouns/StarColor.h"

class Star : public eng::Sprite {
public:
    // colour is clamped into the five (Empty shows red); the caller passes the frame that shows it. Null when the
    // frame cannot be used.
    static Star* create(StarColor colour, eng::SpriteFrame* frame);
    // The frame name of a piece's colour ("red.png" ... "purple.png"); "" outside that range.
    static const std::string& framePathOf(StarColor colour);

    Star() = default;
    ~Star() override = default;
    using eng::Sprite::init;
    bool init(StarColor colour, eng::SpriteFrame* frame);
    bool initWithSpriteFrame(eng::SpriteFrame* frame) override;

    StarColor getIndex() const { return colour_; }
    // Only the colour: whoever recolours a piece also swaps its frame.
    void setIndex(StarColor colour) { colour_ = colour; }
    bool isHighLight() const { return highlight_; }
    void setHighLight(bool on) { highlight_ = on; }

    // Puts the piece somewhere and keeps it standing there.
    void setPos(eng::Vec2 position);
    void setDestPos(eng::Vec2 destination) { destination_ = destination; }
    eng::Vec2 getCurPos() const { return getPosition(); }
    eng::Vec2 getDestPos() const { return destination_; }
    void setCurScale(float scale);
    float getCurScale() const { return getScale(); }
    void setDestScale(float scale) { destinationScale_ = scale; }
    float getDestScale() const { return destinationScale_; }
    std::string getPath() const { return framePathOf(colour_); }

    // True when position and scale both stand on their destinations.
    bool hasArrived() const;
    bool isAtDestPos() const;

    // One frame of motion; dt in seconds.
    void onUpdate(float dt);
    // A piece given a new colour shrinks and grows back to its size (about 0.15 s), so the
    // player sees the change happen rather than a silent swap.
    void showRepaint() { setScale(destinationScale_ * kRepaintScale); }

    // Vertical speed of the opening deal for a remaining distance: far pieces start slow
    // and speed up as they close in, so the rows land one after another.
    static float dealSpeed(float distance);
    static constexpr float kArrivalEpsilon = 1.1920929e-7f;
    static constexpr float kSlideSpeed = 600.f;
    static constexpr float kFallSpeed = 650.f;
    static constexpr float kGrowSpeed = 3.f;
    static constexpr float kRepaintScale = 0.55f;

private:
    StarColor colour_ = StarColor::Red;
    bool highlight_ = false;
    eng::Vec2 destination_;
    float destinationScale_ = 1.f;
};
