#include <gtest/gtest.h>

#include "game/shell/DesignFit.h"

namespace {

struct FitCase {
    float frameW, frameH;
    float designW, designH;
};

// The design area grows along the longer axis so the 640 × 960 reference always fits.
TEST(DesignFit, DesignSizeFollowsTheLongerAxis) {
    const FitCase cases[] = {
        {640, 960, 640, 960},
        {1280, 1920, 640, 960},      // an exact multiple changes nothing
        {720, 1280, 758.5185f, 1137.7778f},
        {1024, 768, 1280, 1920},     // landscape-shaped: r = 2
        {1080, 2400, 948.1481f, 1422.2222f},  // tall phone: r = 2.5 / 1.6875
    };
    for (const auto& c : cases) {
        eng::Size design = designSizeForFrame({c.frameW, c.frameH});
        EXPECT_NEAR(design.width, c.designW, 0.01f) << c.frameW << "x" << c.frameH;
        EXPECT_NEAR(design.height, c.designH, 0.01f) << c.frameW << "x" << c.frameH;
        // Under the no-border policy the scale is the larger ratio; the reference area must fit.
        float scale = std::max(c.frameW / design.width, c.frameH / design.height);
        EXPECT_LE(640 * scale, c.frameW + 0.5f);
        EXPECT_LE(960 * scale, c.frameH + 0.5f);
    }
}

TEST(DesignFit, DegenerateFrameKeepsTheReferenceSize) {
    eng::Size design = designSizeForFrame({0, 0});
    EXPECT_EQ(design.width, 640);
    EXPECT_EQ(design.height, 960);
}

}  // namespace
