// Cost of one engine frame for a board-sized scene and then some: 1,000 sprites of one
// texture (a few per-frame updates among them), 200 running actions, one touch delivered to
// a targeted handler and a layer, everything drawn into the null renderer.
#include <benchmark/benchmark.h>

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

using namespace eng;

// Counting before comparing makes the began handler return true from the first touch on, so the
// layer claims every touch. A began and ended pair adds two.
class TapLayer : public Layer {
public:
    bool onTouchBegan(Touch*) override { return ++touches > 0; }
    void onTouchEnded(Touch*) override { ++touches; }
    int touches = 0;
};

class Ticker : public Sprite {
public:
    void update(float dt) override { setRotation(getRotation() + dt); }
};

// Declines each touch, which leaves it to the layer behind.
struct Catcher : TouchDelegate {
    bool touchBegan(Touch*) override { return false; }
};

// Builds the scene and runs one frame so it is on stage.
void buildScene(int nodes, int actions, int updaters) {
    Director::reset();
    Director::instance().setFrameSize(720, 1280);
    Director::instance().setDesignResolutionSize(758.5185f, 1137.7778f);
    Texture* texture = TextureCache::instance().addTexture("stars.png", 512, 512);
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(0, 0, 64, 64));
    Scene* scene = Scene::create();
    auto* layer = createAutoreleased<TapLayer>();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
    layer->addChild(batch);
    for (int i = 0; i < nodes; ++i) {
        Sprite* s = nullptr;
        // The first sprites are the updating ones, and they overlap with those running actions:
        // with 200 and 20, sprites 0 to 19 do both.
        if (i < updaters) {
            auto* t = createAutoreleased<Ticker>();
            t->setDisplayFrame(frame);
            t->scheduleUpdate();
            s = t;
        } else {
            s = Sprite::createWithSpriteFrame(frame);
        }
        // A ten by ten grid of 64-unit cells that repeats every 100 sprites. Sprite 137 is column
        // 7, row 3, at (480, 330); 1,000 sprites stack ten deep.
        s->setPosition(float(i % 10) * 64.f + 32.f, float(i / 10 % 10) * 64.f + 138.f);
        s->setScale(0.9f);
        batch->addChild(s, i % 4);
        if (i < actions) {
            // The two moves cancel out, so a sprite is back where it began after each second, and
            // repeating forever keeps the action count constant however many frames are timed.
            s->runAction(RepeatForever::create(Sequence::create(
                {MoveBy::create(0.5f, {0, 8}), EaseSineOut::create(MoveBy::create(0.5f, {0, -8})),
                 CallFunc::create([] {})})));
        }
    }
    // Static because the dispatcher is handed its address, which must stay valid after this
    // function returns.
    static Catcher catcher;
    Director::instance().getTouchDispatcher()->addTargetedDelegate(&catcher, -128, false);
    Director::instance().runWithScene(scene);
    Director::instance().drawFrame(1.f / 60.f);
}

void BM_EngineFrame(benchmark::State& state) {
    buildScene(1000, 200, 20);
    Director& director = Director::instance();
    int id = 0;
    for (auto _ : state) {
        // A new id for each touch, which begins and ends before the frame is drawn, so no touch
        // stays open between iterations.
        ++id;
        director.touchBegan(id, {300, 400});
        director.touchEnded(id, {300, 400});
        director.drawFrame(1.f / 60.f);
    }
    // Figures of the last frame only, read before the reset below.
    state.counters["quads"] = director.lastFrameStats().quads;
    state.counters["drawCalls"] = director.lastFrameStats().drawCalls;
    Director::reset();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_TwoThousandSpritesOneTexture(benchmark::State& state) {
    // No actions or updaters, and no touches in the loop.
    buildScene(2000, 0, 0);
    Director& director = Director::instance();
    for (auto _ : state) director.drawFrame(1.f / 60.f);
    state.counters["quads"] = director.lastFrameStats().quads;
    state.counters["drawCalls"] = director.lastFrameStats().drawCalls;
    Director::reset();
}
BENCHMARK(BM_TwoThousandSpritesOneTexture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
