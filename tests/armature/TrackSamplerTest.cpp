/*
 * Checks easing curves and the sampling of keyframe tracks against values worked out by hand.
 * Tracks are built from the key helper, sampled at fractional frames, and compared for pose,
 * display and the key that supplied the display. The tests share no state. Together they fix what
 * happens between keys, exactly on a key and outside the keyed range.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/armature/TrackSampler.h"

using eng::KeyFrame;
using eng::TrackData;
using eng::TweenEasing;

namespace {

// The default display of -2 means the key carries no display at all, while -1 is a real value that
// gets stored, so the test is for -1 or more.
KeyFrame key(int frame, float x, TweenEasing ease = TweenEasing::Linear, int display = -2) {
    KeyFrame k;
    k.frame = frame;
    k.pose.x = x;
    k.pose.opacity = x;  // a second channel that must follow the same curve
    k.ease = ease;
    if (display >= -1) {
        k.hasDisplay = true;
        k.display = display;
    }
    return k;
}

}  // namespace

TEST(TweenEasing, CurvesHitTheirKnownValues) {
    const float kHalfSqrt2 = std::sqrt(2.f) / 2.f;
    struct Case {
        TweenEasing ease;
        float t;
        float expected;
    } cases[] = {
        {TweenEasing::Linear, 0.25f, 0.25f},
        {TweenEasing::SineIn, 0.5f, 1.f - kHalfSqrt2},
        {TweenEasing::SineOut, 0.5f, kHalfSqrt2},
        {TweenEasing::SineInOut, 0.5f, 0.5f},
        {TweenEasing::SineInOut, 0.25f, 0.5f * (1.f - kHalfSqrt2)},
        {TweenEasing::SineIn, 0.f, 0.f},
        {TweenEasing::SineOut, 1.f, 1.f},
        {TweenEasing::SineIn, 1.5f, 1.f},   // clamped
        {TweenEasing::SineOut, -1.f, 0.f},  // clamped
    };
    // Times outside 0 to 1 are in the table because the result must stop at the curve's end:
    // SineIn at 1.5 gives 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << int(c.ease) << " t " << c.t);
        EXPECT_NEAR(eng::applyEasing(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(TrackSampler, InterpolatesWithTheEarlierKeysEase) {
    TrackData track;
    // The last key's ease has no segment to shape. At frame 15 the second key's SineIn is halfway,
    // so x is 100 - 100 * 0.2929, about 70.71.
    track.keys = {key(0, 0.f, TweenEasing::SineOut), key(10, 100.f, TweenEasing::SineIn), key(20, 0.f)};
    const float s = std::sqrt(2.f) / 2.f;
    struct Case {
        float frame;
        float x;
    } cases[] = {
        {0.f, 0.f},
        {5.f, 100.f * s},               // sineOut of the first key
        {10.f, 100.f},                  // exactly on a key
        {15.f, 100.f - 100.f * (1 - s)},  // sineIn of the second key
        {20.f, 0.f},
        {30.f, 0.f},   // past the last key: holds it
        {-3.f, 0.f},   // before the first key: holds it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        eng::TrackSample sample = eng::sampleTrack(track, c.frame);
        EXPECT_NEAR(sample.pose.x, c.x, 1e-3f);
        EXPECT_NEAR(sample.pose.opacity, c.x, 1e-3f);
    }
}

TEST(TrackSampler, DisplaySwitchesOnlyAtItsKey) {
    TrackData track;
    // Keys 0 and 2 carry no display. Frame 17.9 is therefore past key 2 yet still reports key 1,
    // and frames before 6 report -1 for "no key yet".
    track.keys = {key(0, 0.f), key(6, 0.f, TweenEasing::Linear, 2), key(12, 0.f), key(18, 0.f, TweenEasing::Linear, -1)};
    struct Case {
        float frame;
        int displayKey;
        int display;
    } cases[] = {
        {0.f, -1, 0}, {5.99f, -1, 0}, {6.f, 1, 2}, {11.f, 1, 2}, {17.9f, 1, 2}, {18.f, 3, -1}, {50.f, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        eng::TrackSample sample = eng::sampleTrack(track, c.frame);
        EXPECT_EQ(sample.displayKey, c.displayKey);
        // Without a display key the sampled display is left unchecked.
        if (c.displayKey >= 0) {
            EXPECT_EQ(sample.display, c.display);
        }
    }
}

TEST(TrackSampler, KeysOnTheSameFrameJumpToTheLaterOne) {
    TrackData track;
    track.keys = {key(0, 0.f), key(10, 50.f), key(10, 80.f), key(20, 100.f)};
    // Just before frame 10 the first segment has almost reached 50. On frame 10 the later key wins
    // with 80, and frame 15 is halfway from 80 to 100.
    EXPECT_NEAR(eng::sampleTrack(track, 9.999f).pose.x, 50.f, 0.01f);
    EXPECT_FLOAT_EQ(eng::sampleTrack(track, 10.f).pose.x, 80.f);
    EXPECT_FLOAT_EQ(eng::sampleTrack(track, 15.f).pose.x, 90.f);
}
