// How many draw calls a tree costs: the renderer merges neighbours of one texture and blend.
#include "engine/scene/ParticleBatchNode.h"
#include "engine/scene/Sprite.h"
#include "tests/render/RenderFixture.h"

namespace {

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
            eng::Sprite* s = eng::Sprite::createWithTexture(*p == 'B' ? b : a);
            // '+' is an additive sprite of the same texture: another blend breaks the run.
            if (*p == '+') s->setBlendMode(eng::BlendMode::Additive);
            root->addChild(s);
        }
        EXPECT_EQ(drawCalls(*root), c.calls) << c.order;
    }
}

TEST_F(RenderTest, HiddenNodesCostNothingAndDoNotSplitARun) {
    auto& cache = eng::TextureCache::instance();
    eng::Texture* a = cache.addTexture("a", 8, 8);
    eng::Texture* b = cache.addTexture("b", 8, 8);
    eng::RefPtr<eng::Node> root = eng::Node::create();
    root->addChild(eng::Sprite::createWithTexture(a));
    eng::Sprite* hidden = eng::Sprite::createWithTexture(b);
    hidden->setVisible(false);
    root->addChild(hidden);
    root->addChild(eng::Sprite::createWithTexture(a));
    EXPECT_EQ(drawCalls(*root), 1);
}
