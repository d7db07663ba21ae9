// Fitting the game's frame into a surface of another shape, and mapping points back.
#include <gtest/gtest.h>

#include <cmath>

#include "game/shell/Letterbox.h"

TEST(Letterbox, FitsUniformlyAndCentres) {
    struct Case {
        eng::Size frame, window;
        float scale, x, y, w, h;
    } cases[] = {
        {{480, 720}, {480, 720}, 1.f, 0, 0, 480, 720},      // unchanged
        {{480, 720}, {960, 720}, 1.f, 240, 0, 480, 720},    // wider: bars left and right
        {{480, 720}, {480, 1440}, 1.f, 0, 360, 480, 720},   // taller: bars top and bottom
        {{480, 720}, {240, 360}, 0.5f, 0, 0, 240, 360},     // smaller, same shape
        {{480, 720}, {1000, 1000}, 1000.f / 720, 500 - 480 * 1000.f / 720 / 2, 0, 480 * 1000.f / 720, 1000},
    };
    for (const Case& c : cases) {
        Letterbox box = Letterbox::fit(c.frame, c.window);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_NEAR(box.area.origin.x, c.x, 1e-3);
        EXPECT_NEAR(box.area.origin.y, c.y, 1e-3);
        EXPECT_NEAR(box.area.size.width, c.w, 1e-3);
        EXPECT_NEAR(box.area.size.height, c.h, 1e-3);
    }
}

TEST(Letterbox, MapsWindowPointsBackToFramePixelsAndViewportIsBottomUp) {
    Letterbox box = Letterbox::fit({480, 720}, {960, 720});
    eng::Vec2 centre = box.windowToFrame({480, 360});
    EXPECT_FLOAT_EQ(centre.x, 240);
    EXPECT_FLOAT_EQ(centre.y, 360);
    EXPECT_FALSE(box.contains({100, 100}));  // in the left bar
    EXPECT_TRUE(box.contains({300, 10}));

    Letterbox tall = Letterbox::fit({480, 720}, {480, 1440});
    eng::Vec2 topLeft = tall.windowToFrame({0, 360});
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 0);
    int x, y, w, h;
    tall.viewport(1440, x, y, w, h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 360);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 720);
}

TEST(Letterbox, DegenerateSizesDoNotDivideByZero) {
    Letterbox box = Letterbox::fit({0, 0}, {300, 200});
    EXPECT_TRUE(std::isfinite(box.scale));
    eng::Vec2 p = box.windowToFrame({10, 10});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// Every window shape the desktop meets gets a frame the screens are made for: portrait, from
// 2:3 to 9:21, as large as fits.
TEST(Letterbox, FrameForASurfaceIsThePortraitShapeTheScreensAreMadeFor) {
    struct Case {
        eng::Size surface, frame;
    } cases[] = {
        {{480, 720}, {480, 720}},    // 2:3 itself
        {{540, 960}, {540, 960}},    // 9:16
        {{450, 975}, {450, 975}},    // 9:19.5
        {{600, 720}, {480, 720}},    // a little wide: as high, narrower
        {{720, 720}, {480, 720}},
        {{960, 720}, {480, 720}},
        {{1280, 720}, {480, 720}},
        {{1920, 1080}, {720, 1080}},  // a landscape screen
        {{360, 900}, {360, 840}},     // taller than 9:21: as wide, lower
        {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const eng::Size frame = Letterbox::frameFor(c.surface);
        EXPECT_EQ(frame, c.frame) << c.surface.width << "x" << c.surface.height;
        const float shape = frame.height > 0.f ? frame.width / frame.height : 0.5f;
        EXPECT_LE(shape, Letterbox::kWidestShape + 1e-6f);
        EXPECT_GE(shape, Letterbox::kTallestShape - 1e-3f);
    }
}
