// How many draw calls a tree costs: the renderer merges neighbours of one texture and blend.
#include "engine/scene/ParticleBatchNode.h"
#include "engine/scene/Sprite.h"
#include "tests/render/RenderFixture.h"

namespace {

// Draws the tree once into a 640 x 960 frame, with identity transforms and full opacity (255). The
// queue's own count must agree with what the backend saw, and both are read after end(), once the
// frame is complete.
int drawCalls(eng::Node& root) {
    eng::NullRenderBackend null;
    eng::RenderQueue queue;
    queue.begin(&null, 640, 960, eng::AffineTransform::identity());
    root.visit(queue, eng::AffineTransform::identity(), 255);
    queue.end();
    EXPECT_EQ(queue.stats().drawCalls, null.drawCalls);
    return null.drawCalls;
}

}  // namespace

// A run ends where texture or blend changes: AABA splits into AA, B and A, hence 3 calls. The
// sprites share the default position and overlap, so order of adding alone decides the runs. The
// empty order adds no child and must cost 0 calls.
TEST_F(RenderTest, InterleavedTexturesCostOneCallPerRun) {
    auto& cache = eng::TextureCache::instance();
    eng::Texture* a = cache.addTexture("a", 8, 8);
    eng::Texture* b = cache.addTexture("b", 8, 8);
    struct Case {
        const char* order;
        int calls;
    } cases[] = {{"AABA", 3}, {"AAAA", 1}, {"ABAB", 4}, {"BBAA", 2}, {"", 0}, {"A+A", 3}};
    for (const Case& c : cases) {
        eng::RefPtr<eng::Node> root = eng::Node::create();
        for (const char* p = c.order; *p; ++p) {
            // Anything but 'B' gets texture a, including '+', so in "A+A" only the blend differs.
            eng::Sprite* s = eng::Sprite::createWithTexture(*p == 'B' ? b : a);
            // '+' is an additive sprite of the same texture: another blend breaks the run.
            if (*p == '+') s->setBlendMode(eng::BlendMode::Additive);
            root->addChild(s);
        }
        EXPECT_EQ(drawCalls(*root), c.calls) << c.order;
    }
}

TEST_F(RenderTest, WhatLiesOutsideTheFrameCostsNothingAndDoesNotSplitARun) {
    auto& cache = eng::TextureCache::instance();
    eng::Texture* a = cache.addTexture("a", 8, 8);
    eng::Texture* b = cache.addTexture("b", 8, 8);
    // The sprite reaches 4 units each way from its centre. At x = 2 it spans -2 to 6 and is drawn,
    // splitting the A sprites into two runs. At x = -4 it spans -8 to 0 and is dropped, so the A
    // sprites meet in one run. At y = 970 it starts at 966, above the 960 edge.
    struct Case {
        const char* name;
        eng::Vec2 at;  // where the B sprite (8 x 8, centred) stands
        int calls;
    } cases[] = {
        {"inside", {320, 480}, 3},
        {"across the left edge", {2, 480}, 3},
        {"just past the left edge", {-4, 480}, 1},  // touching the edge is outside
        {"far off to the right", {2000, 480}, 1},
        {"above the frame", {320, 970}, 1},
    };
    for (const Case& c : cases) {
        eng::RefPtr<eng::Node> root = eng::Node::create();
        root->addChild(eng::Sprite::createWithTexture(a));
        eng::Sprite* off = eng::Sprite::createWithTexture(b);
        off->setPosition(c.at);
        root->addChild(off);
        root->addChild(eng::Sprite::createWithTexture(a));
        EXPECT_EQ(drawCalls(*root), c.calls) << c.name;
    }
}

TEST_F(RenderTest, HiddenNodesCostNothingAndDoNotSplitARun) {
    auto& cache = eng::TextureCache::instance();
    eng::Texture* a = cache.addTexture("a", 8, 8);
    eng::Texture* b = cache.addTexture("b", 8, 8);
    eng::RefPtr<eng::Node> root = eng::Node::create();
    root->addChild(eng::Sprite::createWithTexture(a));
    eng::Sprite* hidden = eng::Sprite::createWithTexture(b);
    // The position is left as it is for the A sprites, so visibility is the one thing that can
    // keep this sprite out.
    hidden->setVisible(false);
    root->addChild(hidden);
    root->addChild(eng::Sprite::createWithTexture(a));
    EXPECT_EQ(drawCalls(*root), 1);
}
