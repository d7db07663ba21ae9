/*
 * Checks the quads sprites produce and the caches that supply their frames and textures. The
 * geometry tests build a SpriteFrame on a 256×128 atlas, ask the sprite for its quad and compare
 * corners, texture coordinates and colour. The drawing tests install a NullRenderBackend in the
 * director, and the cache tests install loader hooks. Director and caches outlive a test, so
 * whatever points at a test's locals is taken out again before the body ends.
 */
#include <string>

#include "EngineFixture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace eng;

namespace {

class SpriteTest : public EngineTest {
protected:
    void SetUp() override {
        // The base setup comes first, since texture() belongs to that fixture.
        EngineTest::SetUp();
        atlas = texture("atlas.png", 256, 128);
    }
    static void expectUV(const Vertex& v, float u, float vv) {
        EXPECT_NEAR(v.u, u, 1e-6) << "u";
        EXPECT_NEAR(v.v, vv, 1e-6) << "v";
    }
    Texture* atlas = nullptr;
};

TEST_F(SpriteTest, PlainFrameCornersAndTextureCoordinates) {
    Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(atlas, Rect(64, 32, 32, 16)));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(32, 16));
    // The identity transform leaves the quad in the sprite's own space, where the bottom-left
    // corner is (0,0) whatever the anchor. The second argument is the opacity.
    Quad q = s->makeQuad(AffineTransform::identity(), 255);
    expectNear(Vec2(q.bl.x, q.bl.y), {0, 0});
    expectNear(Vec2(q.tr.x, q.tr.y), {32, 16});
    // v grows downwards from the image's top row: the picture's top edge is v = 32/128.
    expectUV(q.tl, 0.25f, 0.25f);
    // The area spans 64 to 96 of 256 across and 32 to 48 of 128 down, hence u from 0.25 to 0.375
    // and v from 0.25 to 0.375.
    expectUV(q.tr, 0.375f, 0.25f);
    expectUV(q.bl, 0.25f, 0.375f);
    expectUV(q.br, 0.375f, 0.375f);
}

TEST_F(SpriteTest, RotatedFrameReadsTheTurnedArea) {
    // A 32×16 picture stored turned clockwise: it covers 16 wide × 32 tall at (0,0).
    Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(atlas, Rect(0, 0, 32, 16), true, {}, Size(32, 16)));
    Quad q = s->makeQuad(AffineTransform::identity(), 255);
    expectNear(Vec2(q.tr.x, q.tr.y), {32, 16});  // on screen it is upright again
    // The frame's rect gives the upright size, so width and height swap in the atlas: the 16
    // divides by the atlas width and the 32 by its height.
    const float u1 = 16.f / 256.f, v1 = 32.f / 128.f;
    expectUV(q.tl, u1, 0);   // picture's top-left is the area's top-right
    // Going right along the picture's top edge means going down the atlas, so only v changes
    // between these two corners.
    expectUV(q.tr, u1, v1);
    expectUV(q.br, 0, v1);
    expectUV(q.bl, 0, 0);
}

TEST_F(SpriteTest, TrimmedFrameSitsInItsOriginalBoxByOffset) {
    // 20×10 picture trimmed from 40×30; its centre is 4 right and 2 up of the box's centre.
    SpriteFrame* f = SpriteFrame::create(atlas, Rect(0, 0, 20, 10), false, {4, 2}, Size(40, 30));
    Sprite* s = Sprite::createWithSpriteFrame(f);
    // The sprite takes the untrimmed size, so trimming does not shift its anchor or layout.
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    Quad q = s->makeQuad(AffineTransform::identity(), 255);
    // The margin on each side would be (40 - 20) / 2 = 10 and (30 - 10) / 2 = 10; the offset (4,2)
    // moves the corner to (14,12). Adding 20×10 gives the opposite corner.
    expectNear(Vec2(q.bl.x, q.bl.y), {14, 12});
    expectNear(Vec2(q.tr.x, q.tr.y), {34, 22});
}

TEST_F(SpriteTest, ColourIsPremultipliedByOpacity) {
    Sprite* s = Sprite::createWithTexture(atlas);
    s->setColor(Color3B(255, 128, 0));
    Quad q = s->makeQuad(AffineTransform::identity(), 128);
    // Each channel is multiplied by 128 / 255 and rounded down: 255 gives 128, and 128 gives 64.
    EXPECT_EQ(q.tl.color, (Color4B{128, 64, 0, 128}));
    EXPECT_EQ(q.br.color, q.tl.color);
}

TEST_F(SpriteTest, WorldTransformPlacesTheQuad) {
    Scene* scene = Scene::create();
    Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(atlas, Rect(0, 0, 10, 10)));
    s->setPosition(100, 50);
    s->setScale(2.f);
    scene->addChild(s);
    Quad q = s->makeQuad(s->nodeToWorldTransform(), 255);
    // The 10×10 sprite doubles to 20×20 around its centre at (100,50), so it reaches 10 to each
    // side.
    expectNear(Vec2(q.bl.x, q.bl.y), {90, 40});
    expectNear(Vec2(q.tr.x, q.tr.y), {110, 60});
}

TEST_F(SpriteTest, TwoThousandSpritesOfOneTextureAreOneDrawCall) {
    NullRenderBackend backend;
    // Installed before the frame is drawn, so the backend's own counter can be compared with the
    // director's statistics.
    director().setRenderBackend(&backend);
    Scene* scene = Scene::create();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas);
    scene->addChild(batch);
    SpriteFrame* frame = SpriteFrame::create(atlas, Rect(0, 0, 16, 16));
    for (int i = 0; i < 2000; ++i) {
        Sprite* s = Sprite::createWithSpriteFrame(frame);
        // A grid of 50 columns and 40 rows, 10 apart. All the sprites must be in view, because the
        // count below expects a quad from each.
        s->setPosition(float(i % 50) * 10.f, float(i / 50) * 10.f);
        // Three z-orders are mixed on purpose: sorting may reorder the sprites but must not split
        // the batch.
        batch->addChild(s, i % 3);
    }
    director().runWithScene(scene);
    // The local variable frame hides the fixture's method, hence the explicit this.
    this->frame();
    EXPECT_EQ(director().lastFrameStats().quads, 2000);
    EXPECT_EQ(director().lastFrameStats().drawCalls, 1);
    EXPECT_EQ(backend.drawCalls, 1);
    // The backend is a local, so the director must let go of it before it is destroyed.
    director().setRenderBackend(nullptr);
}

// A sprite with another texture and a node that is no sprite are both turned away, with one log
// line each.
TEST_F(SpriteTest, BatchNodeRefusesOtherTextures) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas);
    batch->addChild(Sprite::createWithTexture(texture("other.png", 4, 4)));
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_EQ(logCount("SpriteBatchNode"), 2);
}

TEST_F(SpriteTest, MissingFrameNameGivesNullAndOneLogLine) {
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrame("nope.png"), nullptr);
    // Two lookups have failed by now, yet the name is logged once.
    EXPECT_EQ(logCount("nope.png"), 1);
    Sprite* s = Sprite::createWithTexture(atlas);
    SpriteFrame* before = s->getDisplayFrame();
    EXPECT_FALSE(s->setDisplayFrameWithName("nope.png"));
    // A failed switch leaves the old frame in place.
    EXPECT_EQ(s->getDisplayFrame(), before);
}

TEST_F(SpriteTest, FrameByNameAndDisplayFrameSwitch) {
    SpriteFrame* red = SpriteFrame::create(atlas, Rect(0, 0, 64, 64));
    SpriteFrame* wide = SpriteFrame::create(atlas, Rect(64, 0, 128, 64));
    SpriteFrameCache::instance().addSpriteFrame(red, "red.png");
    SpriteFrameCache::instance().addSpriteFrame(wide, "wide.png");
    Sprite* s = Sprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isFrameDisplayed(red));
    EXPECT_TRUE(s->setDisplayFrameWithName("wide.png"));
    EXPECT_EQ(s->getContentSize(), Size(128, 64));
}

TEST_F(SpriteTest, AtlasLoaderHookIsUsedOnceAndFailuresReported) {
    int loads = 0;
    auto& cache = SpriteFrameCache::instance();
    // This failure is not remembered: the same file loads once a loader is set.
    EXPECT_FALSE(cache.addSpriteFramesWithFile("stars.plist"));  // no loader yet
    EXPECT_EQ(logCount("no atlas loader"), 1);
    cache.setAtlasLoader([&](const std::string& name, SpriteFrameCache& into) {
        ++loads;
        if (name != "stars.plist") {
            logLine("atlas '%s' not found", name.c_str());
            return false;
        }
        into.addSpriteFrame(SpriteFrame::create(atlas, Rect(0, 0, 64, 64)), "blue.png");
        return true;
    });
    EXPECT_TRUE(cache.addSpriteFramesWithFile("stars.plist"));
    // Already loaded, so the call succeeds without running the loader again.
    EXPECT_TRUE(cache.addSpriteFramesWithFile("stars.plist"));
    EXPECT_EQ(loads, 1);
    EXPECT_NE(Sprite::createWithSpriteFrameName("blue.png"), nullptr);
    EXPECT_FALSE(cache.addSpriteFramesWithFile("missing.plist"));
    EXPECT_EQ(logCount("missing.plist"), 1);  // the loader's line, not repeated
    // The loader refers to locals of this test, and the cache lives on.
    cache.setAtlasLoader(nullptr);
}

TEST_F(SpriteTest, TextureCacheLoaderHookAndMissingFile) {
    auto& cache = TextureCache::instance();
    EXPECT_EQ(cache.addImage("bg.png"), nullptr);
    EXPECT_EQ(logCount("no image loader"), 1);
    int loads = 0;
    cache.setImageLoader([&](const std::string& name) -> Texture* {
        ++loads;
        if (name != "bg.png") {
            logLine("texture '%s': file not found", name.c_str());
            return nullptr;
        }
        auto* t = new Texture;
        t->width = 640;
        t->height = 960;
        // Gives up the creator's reference, so the cache needs one of its own to keep the texture.
        t->autorelease();
        return t;
    });
    Texture* bg = cache.addImage("bg.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(cache.addImage("bg.png"), bg);
    EXPECT_EQ(loads, 1);
    // The loader set only the size; the id and the name come from the cache.
    EXPECT_NE(bg->id, 0u);
    EXPECT_NE(bg->id, atlas->id);
    EXPECT_EQ(bg->name, "bg.png");
    Sprite* s = Sprite::create("bg.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(640, 960));
    EXPECT_EQ(Sprite::create("gone.png"), nullptr);
    EXPECT_EQ(logCount("gone.png"), 1);  // the loader's line, not repeated
    cache.setImageLoader(nullptr);
}

TEST_F(SpriteTest, CodeTextureUploadsOnlyWithPixels) {
    NullRenderBackend backend;
    director().setRenderBackend(&backend);
    // Four bytes per pixel.
    uint8_t pixels[2 * 2 * 4] = {};
    Texture* withPixels = TextureCache::instance().addTexture("px", 2, 2, pixels);
    Texture* headless = TextureCache::instance().addTexture("nopx", 2, 2);
    EXPECT_NE(withPixels->handle, 0u);
    EXPECT_EQ(headless->handle, 0u);
    // The name decides: an existing texture is returned and the new size is ignored.
    EXPECT_EQ(TextureCache::instance().addTexture("px", 8, 8), withPixels);
    EXPECT_EQ(TextureCache::instance().addTexture("bad", 0, 4), nullptr);
    director().setRenderBackend(nullptr);
}

}  // namespace
