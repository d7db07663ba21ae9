#pragma once
// Evaluates one bone track at a (fractional) frame. Pure, so playback and tests share it.
#include "engine/armature/ArmatureData.h"

namespace eng {

struct TrackSample {
    BonePose pose;
    // Index of the last key at or before the frame that names a display, -1 when none has
    // been reached yet; `display` is that key's display index.
    int displayKey = -1;
    int display = 0;
};

// Before the first key the track holds the first key's values, after the last key the
// last key's values; in between each value follows the earlier key's easing.
TrackSample sampleTrack(const TrackData& track, float frame);

BonePose interpolatePose(const BonePose& from, const BonePose& to, float t);

}  // namespace eng
