/*
 * Moves a piece towards a stored destination and scale, one frame at a time. A caller sets the
 * targets; onUpdate then steps x, y and scale independently, each clamped at its target, and
 * hasArrived reports when all are met. The vertical speed also depends on a flag in the shared
 * manager: while it is set, the remaining distance picks the speed, otherwise the speed is
 * constant.
 */
#include "game/board/Star.h"

#include <array>
#include <cmath>

#include "game/progress/ViveRazeManager.h"

namespace {

const std::array<std::string, 5>& framePaths() {
    static const std::array<std::string, 5> paths = {"red.png", "yellow.png", "green.png", "blue.png",
                                                     "purple.png"};
    return paths;
}

// The tolerance is finer than the spacing of floats at coordinates in the hundreds, so there this
// amounts to equality. It still succeeds because stepTowards lands on the destination value
// itself.
bool arrived(float current, float destination) {
    return std::fabs(current - destination) < Star::kArrivalEpsilon;
}

// One axis step that never overshoots.
float stepTowards(float current, float destination, float speed, float dt) {
    // At 100 heading for 105 with speed 600 and dt 1/60, the step of 10 gives 110, which is cut
    // back to 105.
    float next = current + speed * dt;
    if (speed > 0.f && next > destination) next = destination;
    if (speed < 0.f && next < destination) next = destination;
    return next;
}

}  // namespace

Star* Star::create(StarColor colour, eng::SpriteFrame* frame) { return eng::createAutoreleased<Star>(colour, frame); }

const std::string& Star::framePathOf(StarColor colour) {
    static const std::string none;
    if (!isPiece(colour)) return none;
    return framePaths()[static_cast<size_t>(colourCode(colour) - 1)];
}

bool Star::init(StarColor colour, eng::SpriteFrame* frame) {
    colour_ = colour < StarColor::Red ? StarColor::Red : (colour > StarColor::Purple ? StarColor::Purple : colour);
    highlight_ = false;
    destination_ = eng::Vec2(0.f, 0.f);
    destinationScale_ = 1.f;
    return initWithSpriteFrame(frame);
}

bool Star::initWithSpriteFrame(eng::SpriteFrame* frame) {
    // A piece without a picture would be an invisible obstacle; refuse it so the board
    // leaves the cell empty instead.
    if (frame == nullptr) return false;
    return eng::Sprite::initWithSpriteFrame(frame);
}

void Star::setPos(eng::Vec2 position) {
    setPosition(position);
    // Without this the next onUpdate would carry the piece off towards its old destination.
    destination_ = position;
}

void Star::setCurScale(float scale) {
    setScale(scale);
    destinationScale_ = scale;
}

bool Star::isAtDestPos() const {
    const eng::Vec2 p = getPosition();
    return arrived(p.x, destination_.x) && arrived(p.y, destination_.y);
}

bool Star::hasArrived() const { return isAtDestPos() && arrived(getScale(), destinationScale_); }

float Star::dealSpeed(float d) {
    // Tested from the farthest band down, so 900 left gives 700 and 250 left gives 1600.
    if (d >= 960.f) return 600.f;
    if (d >= 840.f) return 700.f;
    if (d >= 720.f) return 800.f;
    if (d >= 600.f) return 1000.f;
    if (d >= 480.f) return 1200.f;
    if (d >= 360.f) return 1400.f;
    return 1600.f;
}

void Star::onUpdate(float dt) {
    const eng::Vec2 p = getPosition();
    const eng::Vec2 d = destination_;
    if (arrived(p.x, d.x) && arrived(p.y, d.y)) setPosition(d);

    float vx = 0.f;
    if (!arrived(p.x, d.x)) vx = p.x < d.x ? kSlideSpeed : -kSlideSpeed;

    float vy = 0.f;
    if (!arrived(p.y, d.y)) {
        const bool dealing = getViveRazeManager()->getIntiating();
        const float distance = std::fabs(d.y - p.y);
        const float speed = dealing ? dealSpeed(distance) : kFallSpeed;
        vy = p.y < d.y ? speed : -speed;
    }

    if (vx != 0.f || vy != 0.f)
        setPosition(eng::Vec2(stepTowards(p.x, d.x, vx, dt), stepTowards(p.y, d.y, vy, dt)));

    // Scale is handled apart from position, so a piece can grow while it is still falling or
    // sliding.
    const float s = getScale();
    if (arrived(s, destinationScale_)) {
        if (s != destinationScale_) setScale(destinationScale_);
        return;
    }
    const float vs = s < destinationScale_ ? kGrowSpeed : -kGrowSpeed;
    setScale(stepTowards(s, destinationScale_, vs, dt));
}
