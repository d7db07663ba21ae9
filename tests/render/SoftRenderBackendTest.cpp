// The CPU renderer's pixels, checked against what GL's rules give on small targets.
#include <cmath>
#include <limits>

#include "engine/render/Image.h"
#include "tests/render/SoftRenderFixture.h"

namespace {

using eng::BlendMode;
using eng::Color4B;
using eng::PixelOrder;

constexpr Color4B kHalfWhite{128, 128, 128, 128};

TEST_F(SoftRenderTest, TwoTrianglesSharingTheirDiagonalBlendEachPixelOnce) {
    // Not a parallelogram, so the quad is GL's two triangles, each with its own planes; the
    // diagonal from br to tl runs through eight pixel centres.
    makeTarget(8, 8);
    eng::Quad q = rectQuad(0, 0, 8, 8, kHalfWhite);
    q.tr.x = q.tr.y = 8.25f;
    frame({{nullptr, BlendMode::Alpha, {q}}});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(at(x, y), (Rgba{128, 128, 128, 255})) << x << "," << y;
}

TEST_F(SoftRenderTest, RotatedSquareCoversThePixelCentresInsideIt) {
    // A square turned 45 degrees with its corners on pixel edges: centres exactly on its left
    // edges count, on its right edges do not, so it covers exactly its area, each pixel once.
    makeTarget(16, 16);
    eng::Quad q = rectQuad(0, 0, 1, 1, kHalfWhite);
    q.bl.x = 8, q.bl.y = 4;
    q.br.x = 12, q.br.y = 8;
    q.tl.x = 4, q.tl.y = 8;
    q.tr.x = 8, q.tr.y = 12;
    frame({{nullptr, BlendMode::Alpha, {q}}});
    int covered = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double cx = x + 0.5, cy = y + 0.5, w = 4 - std::fabs(cy - 8);
            const bool inside = cx >= 8 - w && cx < 8 + w;
            const Rgba px = at(x, y);
            ASSERT_EQ(px[0], inside ? 128 : 0) << x << "," << y;
            covered += inside;
        }
    EXPECT_EQ(covered, 32);
}

TEST_F(SoftRenderTest, PixelCentresOnAnEdgeBelongToItsLeftAndBottomEdgesAsInGl) {
    // Edges through pixel centres: GL's window (y up) gives such a centre to a left or bottom
    // edge, not a right or top one, after snapping positions to 1/256 of a pixel, so an edge a
    // hair past a centre counts as on it.
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        const char* rows[4];  // top row first, 'x' covered
    };
    const Case cases[] = {
        {"on centres", 0.5f, 0.5f, 2.5f, 2.5f, {"....", "....", "xx..", "xx.."}},
        {"a hair past", 0.5f + 1e-4f, 0.5f + 1e-4f, 2.5f + 1e-4f, 2.5f + 1e-4f, {"....", "....", "xx..", "xx.."}},
    };
    for (const Case& c : cases) {
        makeTarget(4, 4);
        frame({{nullptr, BlendMode::Alpha, {rectQuad(c.x0, c.y0, c.x1, c.y1, Color4B{255, 255, 255, 255})}}});
        for (int y = 0; y < 4; ++y) {
            std::string row;
            for (int x = 0; x < 4; ++x) row += at(x, y)[0] == 255 ? 'x' : '.';
            EXPECT_EQ(row, c.rows[y]) << c.name << " row " << y;
        }
    }
}

struct BlendCase {
    const char* name;
    Rgba below;  // opaque, drawn first
    Color4B color;
    BlendMode blend;
    Rgba expected;
};

class SoftBlendTest : public SoftRenderTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(SoftBlendTest, BlendsPremultipliedColourOverWhatIsThere) {
    const BlendCase& c = GetParam();
    makeTarget(2, 2);
    const Color4B below{c.below[0], c.below[1], c.below[2], 255};
    frame({{nullptr, BlendMode::Alpha, {rectQuad(0, 0, 2, 2, below)}}, {nullptr, c.blend, {rectQuad(0, 0, 2, 2, c.color)}}});
    EXPECT_EQ(at(1, 1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoftBlendTest,
    ::testing::Values(
        // dst * (255 - 128) / 255, rounded, plus the source
        BlendCase{"alpha", {200, 100, 50, 255}, {100, 50, 0, 128}, BlendMode::Alpha, {200, 100, 25, 255}},
        BlendCase{"alpha_clear_source", {200, 100, 50, 255}, {0, 0, 0, 0}, BlendMode::Alpha, {200, 100, 50, 255}},
        // Colour beyond its alpha (not premultiplied) saturates instead of wrapping.
        BlendCase{"alpha_saturates", {200, 100, 50, 255}, {255, 0, 0, 0}, BlendMode::Alpha, {255, 100, 50, 255}},
        BlendCase{"additive", {200, 100, 50, 255}, {100, 200, 10, 50}, BlendMode::Additive, {255, 255, 60, 255}},
        BlendCase{"additive_with_zero_alpha", {10, 20, 30, 255}, {5, 5, 5, 0}, BlendMode::Additive, {15, 25, 35, 255}},
        BlendCase{"opaque_replaces", {200, 100, 50, 255}, {1, 2, 3, 255}, BlendMode::Alpha, {1, 2, 3, 255}}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

TEST_F(SoftRenderTest, TintMultipliesEveryChannelOfTheTexture) {
    makeTarget(2, 2);
    eng::Texture* t = texture(1, 1, {{200, 100, 50, 255}}, true);
    frame({{t, BlendMode::Alpha, {rectQuad(0, 0, 2, 2, Color4B{128, 255, 0, 255})}}});
    EXPECT_EQ(at(0, 0), (Rgba{100, 100, 0, 255}));  // 200 * 128 / 255 = 100.4
}

TEST_F(SoftRenderTest, CornerColoursInterpolateAcrossTheQuad) {
    makeTarget(1, 4);
    eng::Quad q = rectQuad(0, 0, 1, 4, Color4B{0, 0, 0, 255});
    q.tl.color = q.tr.color = Color4B{255, 255, 255, 255};
    frame({{nullptr, BlendMode::Alpha, {q}}});
    // Row centres at 3.5, 2.5, 1.5 and 0.5 of 4 from the bottom.
    EXPECT_EQ(at(0, 0)[0], 223);
    EXPECT_EQ(at(0, 1)[0], 159);
    EXPECT_EQ(at(0, 2)[0], 96);
    EXPECT_EQ(at(0, 3)[0], 32);
}

TEST_F(SoftRenderTest, BilinearSamplingMatchesGlAtTexelCentresAndClampsAtEdges) {
    // Two texels stretched over eight pixels: the outer two pixels on each side lie beyond
    // the texel centres and take the edge texel; between them the values ramp.
    makeTarget(8, 1);
    eng::Texture* ramp = texture(2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}}, true);
    frame({{ramp, BlendMode::Alpha, {rectQuad(0, 0, 8, 1)}}});
    const int expected[8] = {0, 0, 32, 96, 159, 223, 255, 255};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, 0)[0], expected[x]) << x;

    // One pixel a texel: every pixel centre is a texel centre and gets that texel exactly.
    makeTarget(3, 2);
    const std::vector<Rgba> texels = {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255},
                                      {1, 2, 3, 255},    {4, 5, 6, 255},    {7, 8, 9, 255}};
    eng::Texture* exact = texture(3, 2, texels, true);
    frame({{exact, BlendMode::Alpha, {rectQuad(0, 0, 3, 2)}}});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(at(x, y), texels[static_cast<std::size_t>(y * 3 + x)]) << x << "," << y;
}

TEST_F(SoftRenderTest, ReadPixelsStartsAtTheTopRowInEitherByteOrder) {
    struct Case {
        PixelOrder order;
        Rgba rawRed;
    };
    for (const Case& c : {Case{PixelOrder::RGBX, {255, 0, 0, 255}}, Case{PixelOrder::BGRX, {0, 0, 255, 255}}}) {
        makeTarget(2, 4, c.order);
        // The upper half in design units (y up) is red, the lower half blue.
        frame({{nullptr, BlendMode::Alpha, {rectQuad(0, 2, 2, 4, Color4B{255, 0, 0, 255}), rectQuad(0, 0, 2, 2, Color4B{0, 0, 255, 255})}}});
        EXPECT_EQ(at(1, 0), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(at(1, 3), (Rgba{0, 0, 255, 255}));
        const std::vector<uint8_t> raw = targetBytes();
        EXPECT_EQ((Rgba{raw[0], raw[1], raw[2], raw[3]}), c.rawRed);
    }
}

TEST_F(SoftRenderTest, LetterboxShowsTheTintedBackdropOrBlackBesideTheViewport) {
    for (bool withBackdrop : {true, false}) {
        makeTarget(10, 6);
        eng::Texture* backdrop = texture(1, 1, {{100, 150, 200, 255}}, true);
        // The picture fills x 2..8 of the target and its lower four rows (GL counts from the bottom).
        backend->setOutput(10, 6, 2, 0, 6, 4);
        backend->setBackdrop(withBackdrop ? backdrop : nullptr, eng::Color3B(255, 128, 0));
        // Drawn well past the frame: what falls outside the viewport is clipped.
        backend->beginFrame(6, 4, eng::AffineTransform::identity());
        const eng::Quad q = rectQuad(-20, -20, 30, 30, Color4B{255, 0, 0, 255});
        backend->drawBatch(nullptr, BlendMode::Alpha, &q, 1);
        backend->endFrame();
        const Rgba bar = withBackdrop ? Rgba{100, 75, 0, 255} : Rgba{0, 0, 0, 255};
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool picture = x >= 2 && x < 8 && y >= 2;
                ASSERT_EQ(at(x, y), picture ? Rgba({255, 0, 0, 255}) : bar) << x << "," << y << " " << withBackdrop;
            }
    }
}

TEST_F(SoftRenderTest, BackdropIsCroppedToKeepItsShape) {
    // Three texels wide on a tall target: only the middle of the picture shows, mostly green.
    makeTarget(2, 8);
    eng::Texture* backdrop = texture(3, 1, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}, true);
    backend->setOutput(2, 8, 0, 0, 2, 4);
    backend->setBackdrop(backdrop, eng::Color3B(255, 255, 255));
    frame({});
    const Rgba left = at(0, 0), right = at(1, 0);
    EXPECT_GT(left[1], 200);
    EXPECT_LT(left[0], 30);
    EXPECT_EQ(left[2], 0);
    EXPECT_GT(right[1], 200);
    EXPECT_LT(right[2], 30);
    EXPECT_EQ(right[0], 0);
}

TEST_F(SoftRenderTest, FrameNotCoveredByAnOpaqueBackgroundIsClearedFirst) {
    makeTarget(4, 4);
    frame({{nullptr, BlendMode::Alpha, {rectQuad(0, 0, 4, 4, Color4B{9, 9, 9, 255})}}});
    // A half-covering sprite: the rest of the target goes black again.
    frame({{nullptr, BlendMode::Alpha, {rectQuad(0, 0, 2, 4, Color4B{200, 0, 0, 255})}}});
    EXPECT_EQ(at(0, 0), (Rgba{200, 0, 0, 255}));
    EXPECT_EQ(at(3, 0), (Rgba{0, 0, 0, 255}));
}

TEST_F(SoftRenderTest, NothingIsDrawnWhileDrawingIsOffOrWithoutATarget) {
    makeTarget(4, 4);
    std::vector<uint8_t> before = targetBytes();
    std::fill(before.begin(), before.end(), uint8_t{0x5A});
    std::copy(before.begin(), before.end(), backend->target().pixels);
    backend->setDrawing(false);
    frame({{nullptr, BlendMode::Alpha, {rectQuad(0, 0, 4, 4, Color4B{255, 0, 0, 255})}}});
    EXPECT_EQ(targetBytes(), before);

    backend->setDrawing(true);
    backend->setTarget(nullptr, 4, 4, 16, PixelOrder::RGBX);
    frame({{nullptr, BlendMode::Alpha, {rectQuad(0, 0, 4, 4, Color4B{255, 0, 0, 255})}}});
    int w = -1, h = -1;
    EXPECT_TRUE(backend->readPixels(w, h).empty());
    EXPECT_EQ(w, 0);
}

TEST_F(SoftRenderTest, MissingOrDestroyedTextureDrawsWhiteTimesTheColour) {
    makeTarget(2, 2);
    eng::Texture* red = texture(1, 1, {{255, 0, 0, 255}}, true);
    const Color4B yellow{255, 255, 0, 255};
    frame({{red, BlendMode::Alpha, {rectQuad(0, 0, 2, 2, yellow)}}});
    EXPECT_EQ(at(0, 0), (Rgba{255, 0, 0, 255}));
    backend->destroyTexture(*red);
    EXPECT_EQ(red->handle, 0u);
    frame({{red, BlendMode::Alpha, {rectQuad(0, 0, 2, 2, yellow)}}});
    EXPECT_EQ(at(0, 0), (Rgba{255, 255, 0, 255}));
    eng::Texture neverUploaded;
    neverUploaded.width = neverUploaded.height = 4;
    neverUploaded.handle = 77;  // a handle that is not the backend's
    frame({{&neverUploaded, BlendMode::Alpha, {rectQuad(0, 0, 2, 2, yellow)}}});
    EXPECT_EQ(at(1, 1), (Rgba{255, 255, 0, 255}));
}

TEST_F(SoftRenderTest, UploadedPictureKeepsItsOwnBuffer) {
    makeTarget(1, 1);
    auto* buffer = static_cast<uint8_t*>(std::malloc(4));
    buffer[0] = 10, buffer[1] = 20, buffer[2] = 30, buffer[3] = 255;
    eng::Image image = eng::Image::adoptStraightRgba(1, 1, buffer);
    const uint8_t* pixels = image.pixels();
    eng::Texture t;
    t.width = t.height = 1;
    ASSERT_TRUE(backend->uploadImage(t, image));
    EXPECT_EQ(image.pixels(), nullptr);  // moved out, not copied
    frame({{&t, BlendMode::Alpha, {rectQuad(0, 0, 1, 1)}}});
    ASSERT_FALSE(backend->primitives().empty());
    EXPECT_EQ(backend->primitives().back().picture.pixels, pixels);
    EXPECT_EQ(at(0, 0), (Rgba{10, 20, 30, 255}));
}

TEST_F(SoftRenderTest, QuadsOffTheTargetHugeOrNotANumberAreClippedOrDropped) {
    const float huge = 1e30f, nan = std::numeric_limits<float>::quiet_NaN(),
                inf = std::numeric_limits<float>::infinity();
    eng::Quad turnedHuge = rectQuad(0, 0, 1, 1, kHalfWhite);
    turnedHuge.bl.x = 8, turnedHuge.bl.y = -huge;
    turnedHuge.br.x = huge, turnedHuge.br.y = 8;
    turnedHuge.tl.x = -huge, turnedHuge.tl.y = 8;
    turnedHuge.tr.x = 8, turnedHuge.tr.y = huge;
    eng::Quad withNan = rectQuad(0, 0, 16, 16, kHalfWhite);
    withNan.tr.x = nan;
    eng::Quad withNanUv = rectQuad(0, 0, 16, 16, kHalfWhite);
    withNanUv.bl.u = nan;
    struct Case {
        const char* name;
        eng::Quad quad;
        int covered;  // pixels of the 16×16 target it draws
    };
    const Case cases[] = {
        {"far left", rectQuad(-1e6f, 0, -1e6f + 10, 16, kHalfWhite), 0},
        {"half off the right", rectQuad(12, 0, 20, 16, kHalfWhite), 4 * 16},
        {"half off the top", rectQuad(0, 12, 16, 1e9f, kHalfWhite), 4 * 16},
        {"huge upright", rectQuad(-huge, -huge, huge, huge, kHalfWhite), 256},
        {"huge turned", turnedHuge, 256},
        {"infinite", rectQuad(-inf, -inf, inf, inf, kHalfWhite), 0},
        {"not a number", withNan, 0},
        {"texture coordinate not a number", withNanUv, 0},
    };
    for (const Case& c : cases) {
        makeTarget(16, 16);
        frame({{nullptr, BlendMode::Alpha, {c.quad}}});
        int covered = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Rgba px = at(x, y);
                ASSERT_TRUE(px[0] == 0 || px[0] == 128) << c.name << " blended twice at " << x << "," << y;
                covered += px[0] == 128;
            }
        EXPECT_EQ(covered, c.covered) << c.name;
    }
}

}  // namespace
