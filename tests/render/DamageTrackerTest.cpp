// What a frame changed, worked out from its quads and the last frame's: a backend redraws
// only that, so a rectangle too small shows as a stale picture and one too big costs every
// frame its pixels. Frames here are 100 x 100 pixels with design units equal to pixels
// (y up), so a quad's rows are counted down from the top: row = 100 - y.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/render/DamageTracker.h"
#include "tests/render/BoxQuad.h"

namespace {

using eng::BlendMode;
using eng::FrameDamage;
using eng::PixelRect;
using eng::Quad;


// One quad with the state it is drawn in; a difference in texture, blend or quad is a change. The
// texture is a plain pointer, so the tests declare their textures before the Frames that use them.
struct Drawn {
    const eng::Texture* texture;
    BlendMode blend;
    Quad quad;
};

// Keeps one tracker across calls, so that a frame is compared with the one before it. The tracker
// is driven as begin, add, finish, with the quads handed over one by one in drawing order, since
// the order is compared too. The tests read a result before asking for the next frame.
class Frames {
public:
    const FrameDamage& frame(const std::vector<Drawn>& quads, int width = 100, int height = 100,
                             const eng::AffineTransform& toPixels = eng::AffineTransform::identity()) {
        tracker.begin(width, height, toPixels);
        for (const Drawn& d : quads) tracker.add(d.texture, d.blend, &d.quad, 1);
        return tracker.finish();
    }
    eng::DamageTracker tracker;
};

// Every rectangle inside the frame, none overlapping another: each damaged pixel is drawn
// and counted once.
void expectDisjointInside(const FrameDamage& damage) {
    const PixelRect frame{0, 0, damage.width, damage.height};
    for (std::size_t i = 0; i < damage.rects.size(); ++i) {
        // A rectangle that clipping to the frame leaves unchanged lies wholly inside it.
        EXPECT_EQ(damage.rects[i].intersect(frame), damage.rects[i]);
        for (std::size_t j = i + 1; j < damage.rects.size(); ++j)
            EXPECT_FALSE(damage.rects[i].intersects(damage.rects[j]));
    }
}

// Sums the parts of the area that the rectangles take up, which equals the area when no pixel is
// missing. This relies on the rectangles being disjoint: overlapping ones would count shared
// pixels twice and could hide a gap, so expectDisjointInside is checked alongside. Full damage
// covers any area, so tests of partial damage must also rule out full.
bool covers(const FrameDamage& damage, const PixelRect& area) {
    if (damage.full) return true;
    int64_t inside = 0;
    for (const PixelRect& r : damage.rects) inside += r.intersect(area).area();
    return inside == area.area();
}

TEST(DamageTracker, FirstFrameIsWholeAndTheSameFrameAgainChangesNothing) {
    eng::Texture t;
    Frames f;
    const std::vector<Drawn> scene = {{&t, BlendMode::Alpha, boxQuad(0, 0, 100, 100)}, {&t, BlendMode::Alpha, boxQuad(10, 10, 20, 20)}};
    EXPECT_TRUE(f.frame(scene).full);
    EXPECT_EQ(f.tracker.damage().pixels(), 100 * 100);
    const FrameDamage& again = f.frame(scene);
    EXPECT_TRUE(again.none());
    EXPECT_EQ(again.pixels(), 0);
}

// The label is the same in every case, but "one more in between" and "one gone" shift its place in
// the list. Comparing quads index by index would damage its 100 pixels as well and, with the 100
// of the sprite, exceed the limit of 144.
TEST(DamageTracker, OnlyTheQuadsThatDifferAreDamagedWhereTheyWereAndWhereTheyAre) {
    eng::Texture a, b;
    const Quad background = boxQuad(0, 0, 100, 100), sprite = boxQuad(10, 70, 20, 80), label = boxQuad(60, 10, 70, 20);
    struct Case {
        const char* name;
        std::vector<Drawn> after;
        std::vector<PixelRect> damaged;  // must be covered
        // Leaves room for one extra pixel on each side. The moved sprite spans x 10 to 20 and then
        // 14 to 24, together 14 x 10 pixels, so 16 x 12 is allowed; a 10 x 10 area may grow to 12
        // x 12.
        int64_t atMost;                  // pixels
    } cases[] = {
        {"moved", {{&a, BlendMode::Alpha, background}, {&a, BlendMode::Alpha, boxQuad(14, 70, 24, 80)}, {&b, BlendMode::Alpha, label}},
         {{10, 20, 24, 30}}, 16 * 12},
        {"another texture", {{&a, BlendMode::Alpha, background}, {&b, BlendMode::Alpha, sprite}, {&b, BlendMode::Alpha, label}},
         {{10, 20, 20, 30}}, 12 * 12},
        {"another blend", {{&a, BlendMode::Alpha, background}, {&a, BlendMode::Additive, sprite}, {&b, BlendMode::Alpha, label}},
         {{10, 20, 20, 30}}, 12 * 12},
        {"faded", {{&a, BlendMode::Alpha, background}, {&a, BlendMode::Alpha, boxQuad(10, 70, 20, 80, 128)}, {&b, BlendMode::Alpha, label}},
         {{10, 20, 20, 30}}, 12 * 12},
        {"one more in between", {{&a, BlendMode::Alpha, background}, {&a, BlendMode::Alpha, sprite}, {&a, BlendMode::Alpha, boxQuad(40, 40, 50, 50)},
                                 {&b, BlendMode::Alpha, label}},
         {{40, 50, 50, 60}}, 12 * 12},
        {"one gone", {{&a, BlendMode::Alpha, background}, {&b, BlendMode::Alpha, label}}, {{10, 20, 20, 30}}, 12 * 12},
    };
    for (const Case& c : cases) {
        // A new tracker for each case, so that all are compared with the same first frame and not
        // with the previous case.
        Frames f;
        f.frame({{&a, BlendMode::Alpha, background}, {&a, BlendMode::Alpha, sprite}, {&b, BlendMode::Alpha, label}});
        const FrameDamage& damage = f.frame(c.after);
        EXPECT_FALSE(damage.full) << c.name;
        for (const PixelRect& r : c.damaged) EXPECT_TRUE(covers(damage, r)) << c.name;
        EXPECT_LE(damage.pixels(), c.atMost) << c.name;
        expectDisjointInside(damage);
    }
}

// The quads themselves are equal in both frames and only their order differs. They share x 15 to
// 20 and y 75 to 80, which is rows 20 to 25, and there the other one now ends up on top.
TEST(DamageTracker, TwoOverlappingQuadsDrawnTheOtherWayRoundDamageWhereTheyOverlap) {
    eng::Texture a, b;
    const Quad lower = boxQuad(10, 70, 20, 80), upper = boxQuad(15, 75, 25, 85), far = boxQuad(60, 10, 70, 20);
    Frames f;
    f.frame({{&a, BlendMode::Alpha, lower}, {&b, BlendMode::Alpha, upper}, {&a, BlendMode::Alpha, far}});
    const FrameDamage& damage =
        f.frame({{&b, BlendMode::Alpha, upper}, {&a, BlendMode::Alpha, lower}, {&a, BlendMode::Alpha, far}});
    EXPECT_TRUE(covers(damage, {15, 20, 20, 25}));
    // The quad that kept its place in the order, far from both, is not drawn again.
    EXPECT_FALSE(covers(damage, {60, 80, 70, 90}));
    expectDisjointInside(damage);
}

TEST(DamageTracker, AnotherSizeMappingOrAnInvalidationDamagesTheWholeFrame) {
    eng::Texture t;
    const std::vector<Drawn> scene = {{&t, BlendMode::Alpha, boxQuad(10, 10, 20, 20)}};
    struct Case {
        const char* name;
        int width, height;
        eng::AffineTransform toPixels;
        bool invalidate;
    } cases[] = {
        {"another size", 120, 100, eng::AffineTransform::identity(), false},
        {"another mapping", 100, 100, eng::AffineTransform{2.f, 0.f, 0.f, 2.f, 0.f, 0.f}, false},
        {"invalidated", 100, 100, eng::AffineTransform::identity(), true},
    };
    for (const Case& c : cases) {
        Frames f;
        f.frame(scene);
        if (c.invalidate) f.tracker.invalidate();
        EXPECT_TRUE(f.frame(scene, c.width, c.height, c.toPixels).full) << c.name;
        // The whole-frame damage lasts for one frame: the new size or mapping is then the one
        // compared against, and an invalidation is used up.
        EXPECT_TRUE(f.frame(scene, c.width, c.height, c.toPixels).none()) << c.name;
    }
}

TEST(DamageTracker, DamageOverMostOfTheFrameIsTheWholeFrame) {
    eng::Texture t;
    Frames f;
    f.frame({{&t, BlendMode::Alpha, boxQuad(0, 0, 85, 100)}});
    // The old and new places together span x 0 to 86, so 8600 of the 10000 pixels are damaged,
    // enough to give up on parts.
    EXPECT_TRUE(f.frame({{&t, BlendMode::Alpha, boxQuad(1, 0, 86, 100)}}).full);
    // Two thirds stay in parts: drawn whole, the rest would cost as much again for nothing.
    f.frame({{&t, BlendMode::Alpha, boxQuad(0, 0, 66, 100)}});
    const FrameDamage& part = f.frame({{&t, BlendMode::Alpha, boxQuad(0, 0, 66, 99)}});
    EXPECT_FALSE(part.full);
    // Only the top edge moved, by one pixel, yet the quad's whole old and new areas count, not
    // just the strip between them. Edges on whole pixels add no margin here, so the count is
    // exact.
    EXPECT_EQ(part.pixels(), 66 * 100);
}

TEST(DamageTracker, ManyScatteredChangesBecomeAFewDisjointRectanglesCoveringThemAll) {
    eng::Texture t;
    std::vector<Drawn> before, after;
    std::vector<PixelRect> moved;
    // Five columns 20 apart and four rows 25 apart, each quad moving one pixel right. For i = 7, x
    // is 40 and y is 25: the quad goes from 40..44 to 41..45, so columns 40 to 45 of rows 71 to 75
    // must be covered. The integer division i / 5 picks the row.
    for (int i = 0; i < 20; ++i) {
        const float x = float(i % 5) * 20.f, y = float(i / 5) * 25.f;
        before.push_back({&t, BlendMode::Alpha, boxQuad(x, y, x + 4, y + 4)});
        after.push_back({&t, BlendMode::Alpha, boxQuad(x + 1, y, x + 5, y + 4)});
        moved.push_back({int(x), int(100 - y - 4), int(x + 5), int(100 - y)});
    }
    Frames f;
    f.frame(before);
    const FrameDamage& damage = f.frame(after);
    ASSERT_FALSE(damage.full);
    EXPECT_LE(damage.rects.size(), eng::DamageTracker::kMaxRects);
    for (const PixelRect& r : moved) EXPECT_TRUE(covers(damage, r));
    expectDisjointInside(damage);
}

TEST(DamageTracker, QuadsOffTheFrameDamageNothingAndOnesNobodyCanPlaceDamageAll) {
    eng::Texture t;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Frames f;
    f.frame({{&t, BlendMode::Alpha, boxQuad(200, 200, 210, 210)}});
    EXPECT_TRUE(f.frame({{&t, BlendMode::Alpha, boxQuad(300, 200, 310, 210)}}).none());
    // With a NaN corner the quad has no known place, so nothing less than the whole frame will do.
    EXPECT_TRUE(f.frame({{&t, BlendMode::Alpha, boxQuad(nan, 0, 10, 10)}}).full);
    // ...and where it was cannot be said either.
    EXPECT_TRUE(f.frame({}).full);
    // Huge but finite: clipped to the frame.
    const FrameDamage& huge = f.frame({{&t, BlendMode::Alpha, boxQuad(-1e30f, 40, 1e30f, 45)}});
    EXPECT_FALSE(huge.full);
    expectDisjointInside(huge);
}

}  // namespace
