/*
 * Converts linear progress to eased progress and maps easing names to their enum values.
 */
#include "engine/armature/TweenEasing.h"

#include <cmath>

namespace eng {

namespace {
constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

float applyEasing(TweenEasing easing, float t) {
    // Progress outside 0..1 is clamped, so a pose never overshoots its keys.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    // At t = 0.5, SineIn gives about 0.29, SineOut about 0.71 and SineInOut exactly half way.
    switch (easing) {
        case TweenEasing::Linear: return t;
        case TweenEasing::SineIn: return 1.f - std::cos(t * kHalfPi);
        case TweenEasing::SineOut: return std::sin(t * kHalfPi);
        case TweenEasing::SineInOut: return 0.5f * (1.f - std::cos(t * kPi));
    }
    return t;
}

bool parseEasing(const std::string& name, TweenEasing& out) {
    if (name == "linear") out = TweenEasing::Linear;
    else if (name == "sineIn") out = TweenEasing::SineIn;
    else if (name == "sineOut") out = TweenEasing::SineOut;
    else if (name == "sineInOut") out = TweenEasing::SineInOut;
    else return false;
    return true;
}

}  // namespace eng
