// What a GPU backend may skip: blending for opaque pictures, and the clear under a first
// batch that paints the whole viewport opaquely. Getting either wrong shows as wrong pixels
// (a see-through picture drawn solid, or last frame's leftovers around a background).
#include <gtest/gtest.h>

#include "engine/render/FrameBatches.h"
#include "tests/render/BoxQuad.h"

namespace {

using eng::AffineTransform;
using eng::BlendMode;
using eng::Quad;

// A 640 x 960 design area onto clip space.
const AffineTransform kDesignToClip{2.f / 640, 0.f, 0.f, 2.f / 960, -1.f, -1.f};


TEST(FrameBatches, OnlyFullyOpaqueAlphaRunsOnOpaqueTexturesSkipBlending) {
    eng::Texture opaque, seeThrough;
    opaque.opaque = true;
    struct Case {
        const char* name;
        const eng::Texture* texture;
        BlendMode blend;
        uint8_t alpha;
        bool expected;
    } cases[] = {
        {"opaque picture", &opaque, BlendMode::Alpha, 255, true},
        {"plain box", nullptr, BlendMode::Alpha, 255, true},
        {"faded opaque picture", &opaque, BlendMode::Alpha, 254, false},
        {"picture with holes", &seeThrough, BlendMode::Alpha, 255, false},
        {"additive light", &opaque, BlendMode::Additive, 255, false},
    };
    for (const Case& c : cases) {
        eng::FrameBatches frame;
        frame.begin(kDesignToClip);
        const Quad quads[2] = {boxQuad(0, 0, 10, 10), boxQuad(20, 20, 30, 30, c.alpha)};
        frame.add(c.texture, c.blend, quads, 2);
        ASSERT_EQ(frame.runs().size(), 1u);
        EXPECT_EQ(frame.runs()[0].opaque, c.expected) << c.name;
    }
}

TEST(FrameBatches, OnlyAnOpaqueFirstRunOverTheWholeViewportMakesTheClearNeedless) {
    eng::Texture background;
    background.opaque = true;
    eng::Texture sprites;
    Quad rotated = boxQuad(-10, -10, 650, 970);
    rotated.tl.x = -20;  // no longer upright
    struct Case {
        const char* name;
        const eng::Texture* first;
        Quad quad;
        bool covers;
    } cases[] = {
        {"full-screen background", &background, boxQuad(0, 0, 640, 960), true},
        {"background bleeding past the edges", &background, boxQuad(-30, -20, 700, 1000), true},
        {"one pixel short at the top", &background, boxQuad(0, 0, 640, 959), false},
        {"see-through first picture", &sprites, boxQuad(0, 0, 640, 960), false},
        {"slanted quad", &background, rotated, false},
    };
    for (const Case& c : cases) {
        eng::FrameBatches frame;
        frame.begin(kDesignToClip);
        frame.add(c.first, BlendMode::Alpha, &c.quad, 1);
        const Quad piece = boxQuad(100, 100, 164, 164);
        frame.add(&sprites, BlendMode::Alpha, &piece, 1);
        EXPECT_EQ(frame.firstRunCoversViewport(), c.covers) << c.name;
    }
    // A covering quad in a later run does not help: something was drawn under it first.
    eng::FrameBatches frame;
    frame.begin(kDesignToClip);
    const Quad piece = boxQuad(100, 100, 164, 164), full = boxQuad(0, 0, 640, 960);
    frame.add(&sprites, BlendMode::Alpha, &piece, 1);
    frame.add(&background, BlendMode::Alpha, &full, 1);
    EXPECT_FALSE(frame.firstRunCoversViewport());
    // The runs are ranges of one vertex array, in order.
    ASSERT_EQ(frame.runs().size(), 2u);
    EXPECT_EQ(frame.runs()[1].first, 1u);
    EXPECT_EQ(frame.quads().size(), 2u);
}

}  // namespace
