// The CPU renderer's shortcuts against its general path, and its threads against one.
#include <random>

#include "engine/backends/soft/SoftFrameSetup.h"
#include "engine/backends/soft/SoftRasterizer.h"
#include "tests/render/SoftRenderFixture.h"

namespace {

using eng::BlendMode;
using eng::Color4B;

// A picture with something different in every texel, premultiplied.
std::vector<Rgba> noise(int count, unsigned seed, bool opaque) {
    // The seed fixes the picture, as the standard defines this generator's output exactly, so a
    // failure repeats on every run.
    std::mt19937 rng(seed);
    std::vector<Rgba> px(static_cast<std::size_t>(count));
    for (Rgba& p : px) {
        const int a = opaque ? 255 : static_cast<int>(rng() % 256);
        // Scaling by alpha keeps each channel at or below it, as premultiplied colour requires:
        // 200 at alpha 128 gives 25600 / 255 = 100.
        for (int c = 0; c < 3; ++c) p[static_cast<std::size_t>(c)] = static_cast<uint8_t>(static_cast<int>(rng() % 256) * a / 255);
        p[3] = static_cast<uint8_t>(a);
    }
    return px;
}

std::vector<uint8_t> flatBytes(const std::vector<Rgba>& px) {
    std::vector<uint8_t> bytes;
    for (const Rgba& p : px) bytes.insert(bytes.end(), p.begin(), p.end());
    return bytes;
}

struct PathCase {
    const char* name;
    eng::Quad quad;
    eng::SoftBlend blend;
};

// Renders each quad twice, through addQuad and through addQuadAsTriangles, onto equal buffers, and
// wants identical bytes, since a quad's look must not depend on the path it took.
TEST(SoftRasterizerPaths, UprightRectangleGivesTheBytesOfItsTwoTriangles) {
    const int tw = 5, th = 4;
    const std::vector<uint8_t> pixels = flatBytes(noise(tw * th, 7, false));
    const eng::SoftPicture picture{pixels.data(), tw, th};
    eng::Quad gradient = rectQuad(3.3f, 2.7f, 40.6f, 29.1f, Color4B{200, 100, 50, 255});
    // Both top corners share a colour, so it changes only with height and one plane still fits all
    // four corners.
    gradient.tl.color = gradient.tr.color = Color4B{20, 40, 60, 128};
    eng::Quad mirrored = rectQuad(1.5f, 1.5f, 30.5f, 20.5f, Color4B{255, 255, 255, 255}, 1.f, 0.f, 0.f, 1.f);
    // u runs up the quad and v across it: a picture stored turned in its atlas.
    eng::Quad sideways = rectQuad(0.f, 0.f, 48.f, 32.f);
    sideways.bl.u = 0.f, sideways.bl.v = 0.f, sideways.br.u = 0.f, sideways.br.v = 1.f;
    sideways.tl.u = 1.f, sideways.tl.v = 0.f, sideways.tr.u = 1.f, sideways.tr.v = 1.f;
    const PathCase cases[] = {
        {"magnified", rectQuad(2.f, 3.f, 45.f, 30.f), eng::SoftBlend::Alpha},
        {"shrunk", rectQuad(10.25f, 7.75f, 12.5f, 9.f), eng::SoftBlend::Alpha},
        {"shrunk a lot", rectQuad(0.f, 0.f, 1.5f, 31.f, Color4B{}, 0.f, 0.f, 60.f, 1.f), eng::SoftBlend::Alpha},
        // Each row a few picture rows further on: no row blended for one is reused by the next.
        {"shrunk a lot upwards", rectQuad(0.f, 0.f, 21.f, 7.f, Color4B{}, 0.f, 0.f, 1.f, 30.f), eng::SoftBlend::Alpha},
        {"upside down", rectQuad(4.f, 1.f, 44.f, 31.f, Color4B{}, 0.f, 1.f, 1.f, 0.f), eng::SoftBlend::Replace},
        {"coordinates past the edges", rectQuad(0.f, 0.f, 48.f, 32.f, Color4B{}, -0.5f, -1.f, 1.5f, 2.f), eng::SoftBlend::Replace},
        {"gradient", gradient, eng::SoftBlend::Additive},
        {"mirrored", mirrored, eng::SoftBlend::Alpha},
        {"sideways", sideways, eng::SoftBlend::Alpha},
        {"off the edge", rectQuad(-10.4f, 20.2f, 30.f, 50.f), eng::SoftBlend::Alpha},
    };
    const int w = 48, h = 32;
    // Maps target pixels to the range -1 to 1: x = 0 gives -1, 24 gives 0 and 48 gives 1.
    const eng::SoftFrameSetup setup(eng::AffineTransform{2.f / w, 0.f, 0.f, 2.f / h, -1.f, -1.f}, w, h, 0, 0, w, h);
    for (const PathCase& c : cases) {
        std::vector<eng::SoftPrimitive> rect, triangles;
        setup.addQuad(c.quad, picture, c.blend, rect);
        setup.addQuadAsTriangles(c.quad, picture, c.blend, triangles);
        // Without the checks on count and shape, the comparison could pass by setting the triangle
        // path against itself.
        ASSERT_EQ(rect.size(), 1u) << c.name;
        ASSERT_EQ(rect[0].shape, eng::SoftPrimitive::Shape::Rect) << c.name;
        ASSERT_EQ(triangles.size(), 2u) << c.name;
        // A fill other than zero lets a wrong blend with the destination show, and marks the
        // pixels nobody touched.
        std::vector<uint8_t> a(static_cast<std::size_t>(w * h * 4), 90), b = a;
        eng::SoftRasterizer rasterizer;
        for (const eng::SoftPrimitive& p : rect) rasterizer.draw(p, eng::SoftTarget{a.data(), w, h, w * 4}, 0, h);
        for (const eng::SoftPrimitive& p : triangles) rasterizer.draw(p, eng::SoftTarget{b.data(), w, h, w * 4}, 0, h);
        EXPECT_EQ(a, b) << c.name;
        // Two untouched buffers would also be equal, so at least one byte has to differ from the
        // fill.
        EXPECT_NE(a, std::vector<uint8_t>(a.size(), 90)) << c.name << " drew nothing";
    }
}

class SoftThreads : public SoftRenderTest {
protected:
    // Rotated, scaled, tinted and shaded quads in all three blend modes over an opaque
    // background, on a target whose height is not a whole number of bands.
    std::vector<uint8_t> busyFrame(int threads) {
        // This replaces the backend, so both textures have to be uploaded after it, anew on each
        // call.
        makeTarget(97, 203, eng::PixelOrder::BGRX, threads);
        eng::Texture* background = texture(3, 5, noise(15, 1, true), true);
        eng::Texture* sprite = texture(7, 6, noise(42, 2, false));
        // Seeded afresh on each call: the frames compared must hold the same quads whatever the
        // thread count.
        std::mt19937 rng(3);
        auto coord = [&](float range) { return static_cast<float>(rng() % 1000) / 1000.f * range; };
        std::vector<eng::Quad> sprites;
        for (int i = 0; i < 40; ++i) {
            // x runs from -10 to below 110 and the side from 5 to below 65, so quads can hang over
            // the edges of the 97 pixel wide target.
            const float x = coord(120.f) - 10.f, y = coord(230.f) - 10.f, s = 5.f + coord(60.f), angle = coord(6.3f);
            eng::Quad q = rectQuad(0, 0, 1, 1, Color4B{static_cast<uint8_t>(rng()), 200, 255, 255});
            auto place = [&](eng::Vertex& v, float dx, float dy) {
                // Every third quad turns about its bl corner and the others stay upright, so one
                // frame mixes both kinds.
                const float turn = i % 3 == 0 ? angle : 0.f;
                v.x = x + (dx * std::cos(turn) - dy * std::sin(turn)) * s;
                v.y = y + (dx * std::sin(turn) + dy * std::cos(turn)) * s;
            };
            place(q.bl, 0, 0), place(q.br, 1, 0), place(q.tl, 0, 1), place(q.tr, 1, 1);
            // With one odd corner no single colour plane fits the quad, so its two triangles shade
            // differently.
            if (i % 5 == 0) q.tr.color = Color4B{10, 20, 30, 40};
            sprites.push_back(q);
        }
        const std::vector<eng::Quad> half(sprites.begin(), sprites.begin() + 20), rest(sprites.begin() + 20, sprites.end());
        // Overlapping blends depend on their order, so threads that drew the batches out of turn
        // would change the bytes.
        frame({{background, BlendMode::Alpha, {rectQuad(0, 0, 97, 203)}},
               {sprite, BlendMode::Alpha, half},
               {sprite, BlendMode::Additive, rest},
               {nullptr, BlendMode::Alpha, {rectQuad(30, 40, 60, 180, Color4B{0, 0, 90, 90})}}});
        return targetBytes();
    }
};

// busyFrame returns a copy of the target, so the one-thread bytes outlive the backend that the
// next call replaces.
TEST_F(SoftThreads, OneThreadAndSeveralDrawTheSameBytes) {
    const std::vector<uint8_t> one = busyFrame(1);
    EXPECT_EQ(busyFrame(2), one);
    EXPECT_EQ(busyFrame(3), one);
}

}  // namespace
