/*
 * Finds the key segment around a frame and blends its two poses with the earlier key's easing;
 * displays are never blended, they switch at their key.
 */
#include "engine/armature/TrackSampler.h"

namespace eng {

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

BonePose interpolatePose(const BonePose& from, const BonePose& to, float t) {
    BonePose p;
    p.x = lerp(from.x, to.x, t);
    p.y = lerp(from.y, to.y, t);
    p.scaleX = lerp(from.scaleX, to.scaleX, t);
    p.scaleY = lerp(from.scaleY, to.scaleY, t);
    // Plain degrees, no shortest-way wrapping: a key pair 0 → 360 is a full spin on purpose.
    p.rotation = lerp(from.rotation, to.rotation, t);
    p.opacity = lerp(from.opacity, to.opacity, t);
    return p;
}

TrackSample sampleTrack(const TrackData& track, float frame) {
    TrackSample sample;
    const std::vector<KeyFrame>& keys = track.keys;
    if (keys.empty()) return sample;

    // The segment start: the last key whose frame is not after `frame`.
    std::size_t at = 0;
    while (at + 1 < keys.size() && static_cast<float>(keys[at + 1].frame) <= frame) ++at;

    // Later keys overwrite earlier ones, so the last display key reached wins. The frame test
    // matters for key 0: if it sits at frame 10 and we sample frame 4, no display is reported.
    for (std::size_t i = 0; i <= at; ++i) {
        if (keys[i].hasDisplay && static_cast<float>(keys[i].frame) <= frame) {
            sample.displayKey = static_cast<int>(i);
            sample.display = keys[i].display;
        }
    }

    const KeyFrame& from = keys[at];
    if (frame <= static_cast<float>(from.frame) || at + 1 == keys.size()) {
        sample.pose = from.pose;
        return sample;
    }
    const KeyFrame& to = keys[at + 1];
    float span = static_cast<float>(to.frame - from.frame);
    // The span cannot be zero, since here from.frame < frame < to.frame. Keys at 10 and 20 sampled
    // at 15 give t = 0.5.
    float t = (frame - static_cast<float>(from.frame)) / span;
    sample.pose = interpolatePose(from.pose, to.pose, applyEasing(from.ease, t));
    return sample;
}

}  // namespace eng
