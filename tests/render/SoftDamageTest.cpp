// The CPU renderer keeps its target's picture between frames and redraws only what the
// frame's damage names, mapped through the letterbox; when it cannot know what its target
// holds it draws everything. The target is filled with a marker byte before the frame under
// test, so whatever the frame did not draw still shows the marker.
#include <algorithm>

#include "engine/render/FrameDamage.h"
#include "tests/render/SoftRenderFixture.h"

namespace {

using eng::BlendMode;
using eng::Color4B;
using eng::FrameDamage;
using eng::PixelRect;

constexpr uint8_t kMarker = 0x5A;
constexpr Color4B kRed{255, 0, 0, 255};

class SoftDamage : public SoftRenderTest {
public:
    // A whole red frame, then the marker over the whole target.
    void drawRedThenMark(int width, int height) {
        makeTarget(width, height);
        frame({{nullptr, BlendMode::Alpha, {rectQuad(0, 0, float(width), float(height), kRed)}}});
        mark();
    }
    void mark() { std::fill(backend->target().pixels, backend->target().pixels + targetBytes().size(), kMarker); }
    // The same red frame, told what changed.
    void redFrame(const FrameDamage& damage, int frameWidth, int frameHeight) {
        backend->beginFrame(frameWidth, frameHeight, eng::AffineTransform::identity());
        const eng::Quad q = rectQuad(0, 0, float(frameWidth), float(frameHeight), kRed);
        backend->drawBatch(nullptr, BlendMode::Alpha, &q, 1);
        backend->setFrameDamage(damage);
        backend->endFrame();
    }
    FrameDamage damage(int width, int height, std::vector<PixelRect> rects) {
        FrameDamage d;
        d.width = width;
        d.height = height;
        d.rects = std::move(rects);
        return d;
    }
    // Pixels of the target drawn by the last frame (no longer the marker).
    int redrawn() const {
        int n = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) n += at(x, y) != Rgba{kMarker, kMarker, kMarker, 255};
        return n;
    }
};

TEST_F(SoftDamage, OnlyTheDamagedRectanglesAreDrawnAgainAndShown) {
    drawRedThenMark(8, 8);
    backend->takeDrawnRects();
    redFrame(damage(8, 8, {{1, 2, 3, 5}, {6, 6, 8, 8}}), 8, 8);
    EXPECT_TRUE(backend->drewFrame({}));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool damaged = (x >= 1 && x < 3 && y >= 2 && y < 5) || (x >= 6 && y >= 6);
            ASSERT_EQ(at(x, y)[0], damaged ? 255 : kMarker) << x << "," << y;
        }
    EXPECT_EQ(backend->takeDrawnRects(), (std::vector<PixelRect>{{1, 2, 3, 5}, {6, 6, 8, 8}}));
    EXPECT_TRUE(backend->takeDrawnRects().empty());
}

TEST_F(SoftDamage, NothingChangedDrawsAndShowsNothing) {
    drawRedThenMark(8, 8);
    backend->takeDrawnRects();
    redFrame(damage(8, 8, {}), 8, 8);
    EXPECT_FALSE(backend->drewFrame({}));
    EXPECT_TRUE(backend->holdsLastFrame());
    EXPECT_EQ(redrawn(), 0);
    EXPECT_TRUE(backend->takeDrawnRects().empty());
}

TEST_F(SoftDamage, WhatTheTargetMayHaveLostIsDrawnWholeWhateverChanged) {
    struct Case {
        const char* name;
        void (*lose)(eng::SoftRenderBackend& backend, SoftDamage& test);
    } cases[] = {
        {"another letterbox", [](eng::SoftRenderBackend& b, SoftDamage&) { b.setOutput(8, 8, 0, 0, 8, 7); }},
        {"another backdrop", [](eng::SoftRenderBackend& b, SoftDamage&) { b.setBackdrop(nullptr, eng::Color3B(1, 2, 3)); }},
        {"frames not drawn", [](eng::SoftRenderBackend& b, SoftDamage& t) {
             b.setDrawing(false);
             t.redFrame(t.damage(8, 8, {}), 8, 8);
             b.setDrawing(true);
         }},
        {"another target", [](eng::SoftRenderBackend& b, SoftDamage&) {
             static std::vector<uint8_t> other(8 * 8 * 4, kMarker);
             b.setTarget(other.data(), 8, 8, 32, eng::PixelOrder::RGBX);
         }},
    };
    for (const Case& c : cases) {
        drawRedThenMark(8, 8);
        c.lose(*backend, *this);
        EXPECT_FALSE(backend->holdsLastFrame()) << c.name;
        redFrame(damage(8, 8, {}), 8, 8);
        EXPECT_TRUE(backend->drewFrame({})) << c.name;
        EXPECT_EQ(redrawn(), 64) << c.name;
        EXPECT_TRUE(backend->holdsLastFrame()) << c.name;
    }
    // A frame drawn without being told what changed is drawn whole too.
    drawRedThenMark(8, 8);
    frame({{nullptr, BlendMode::Alpha, {rectQuad(0, 0, 8, 8, kRed)}}});
    EXPECT_EQ(redrawn(), 64);
}

TEST_F(SoftDamage, DamageFollowsTheLetterboxScaleAndOffset) {
    // A 4 x 4 frame shown 8 x 8 at x 2 of a 12 x 8 target; damage in frame pixel (1, 1).
    makeTarget(12, 8);
    backend->setOutput(12, 8, 2, 0, 8, 8);
    redFrame(damage(4, 4, {}), 4, 4);
    mark();
    redFrame(damage(4, 4, {{1, 1, 2, 2}}), 4, 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool damaged = x >= 4 && x < 6 && y >= 2 && y < 4;
            ASSERT_EQ(at(x, y)[0], damaged ? 255 : kMarker) << x << "," << y;
        }
}

TEST_F(SoftDamage, AKeptBackgroundIsCopiedUnderTheDamageAndNeverOutlivesItsPicture) {
    makeTarget(8, 8);
    eng::Texture* sky = texture(1, 1, {{0, 0, 255, 255}}, true);
    auto sceneWithSpriteAt = [&](float x, const FrameDamage& damage) {
        backend->beginFrame(8, 8, eng::AffineTransform::identity());
        const eng::Quad background = rectQuad(0, 0, 8, 8), sprite = rectQuad(x, 0, x + 2, 2, kRed);
        backend->drawBatch(sky, BlendMode::Alpha, &background, 1);
        backend->drawBatch(nullptr, BlendMode::Alpha, &sprite, 1);
        backend->setFrameDamage(damage);
        backend->endFrame();
    };
    auto copied = [&] {
        for (const eng::SoftPrimitive& p : backend->primitives())
            if (p.shape == eng::SoftPrimitive::Shape::Copy) return true;
        return false;
    };
    FrameDamage whole;
    whole.width = whole.height = 8;
    whole.full = true;
    sceneWithSpriteAt(0, whole);
    EXPECT_FALSE(copied());  // a background is kept once it has stayed for a frame
    sceneWithSpriteAt(4, damage(8, 8, {{0, 6, 6, 8}}));
    EXPECT_TRUE(copied());
    EXPECT_EQ(at(1, 7), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(5, 7), (Rgba{255, 0, 0, 255}));
    // The picture comes again with other pixels (a context restored): what is redrawn shows them.
    const uint8_t green[4] = {0, 255, 0, 255};
    ASSERT_TRUE(backend->uploadTexture(*sky, green));
    sceneWithSpriteAt(0, damage(8, 8, {{0, 6, 6, 8}}));
    EXPECT_FALSE(copied());
    EXPECT_EQ(at(5, 7), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(1, 7), (Rgba{255, 0, 0, 255}));
}

}  // namespace
