// A frame in which nothing can change is not drawn: the director knows from its schedules,
// actions and what reached it from outside. A frame taken for quiet that would have changed
// the picture shows as a stale screen, so each way in is checked to draw the next frame.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/action/Actions.h"
#include "engine/app/MainThreadQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

// Counts the frames a backend is asked to draw, and can lose its surface's picture.
class CountingBackend : public NullRenderBackend {
public:
    void beginFrame(int, int, const AffineTransform&) override { ++begun; }
    bool holdsLastFrame() const override { return holds; }
    int begun = 0;
    bool holds = true;
};

class QuietFrames : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director().setRenderBackend(&backend);
        director().setFrameSize(100, 100);
        scene = Scene::create();
        sprite = Sprite::createWithTexture(texture("t.png", 8, 8));
        scene->addChild(sprite);
        director().runWithScene(scene);
    }
    void TearDown() override {
        director().setRenderBackend(nullptr);
        EngineTest::TearDown();
    }
    // Runs frames until one is quiet (at most a second of them); true when one was.
    bool settle() {
        for (int i = 0; i < 60; ++i) {
            const int before = backend.begun;
            frame();
            if (backend.begun == before) return true;
        }
        return false;
    }
    // Whether the next frame was drawn.
    bool nextFrameDrawn() {
        const int before = backend.begun;
        frame();
        return backend.begun > before;
    }

    CountingBackend backend;
    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(QuietFrames, WithNothingScheduledOnlyTheFirstFramesAreDrawn) {
    frame();
    EXPECT_EQ(backend.begun, 1);
    EXPECT_TRUE(director().lastFrameStats().presented);
    // The frame after a change is drawn to see that nothing goes on changing.
    frame();
    EXPECT_EQ(backend.begun, 2);
    EXPECT_FALSE(director().lastFrameStats().presented);
    frames(5);
    EXPECT_EQ(backend.begun, 2);
    EXPECT_FALSE(director().lastFrameStats().presented);
    EXPECT_EQ(director().lastFrameStats().damagedPixels, 0);
    // The frames still count, and the loop may sleep as long as it likes.
    EXPECT_EQ(director().getTotalFrames(), 7u);
    EXPECT_EQ(director().idleSeconds(), std::numeric_limits<double>::infinity());
}

TEST_F(QuietFrames, ATimerIsSleptUntilAndTheFrameItFiresInIsDrawn) {
    int fired = 0;
    sprite->schedule([&](float) {
        ++fired;
        sprite->setPosition(sprite->getPosition() + Vec2(1, 0));
    }, 0.5f, "nudge");
    frame();
    ASSERT_TRUE(settle());
    EXPECT_NEAR(director().idleSeconds(), 0.5 - 3.0 / 60.0, 1e-3);
    // The frame the timer fires in moves the sprite: it is the first one drawn again.
    int drawnAt = -1;
    for (int i = 0; i < 40 && drawnAt < 0; ++i)
        if (nextFrameDrawn()) drawnAt = fired;
    EXPECT_EQ(drawnAt, 1);
    EXPECT_TRUE(director().lastFrameStats().presented);
    EXPECT_EQ(director().getTotalFrames(), 30u);
}

TEST_F(QuietFrames, WhatComesFromOutsideIsDrawnInTheNextFrame) {
    struct Case {
        const char* name;
        std::function<void()> poke;
    } cases[] = {
        {"touch", [this] { director().touchBegan(0, Vec2(5, 5)); }},
        {"back key", [this] { director().backKey(); }},
        {"a key for a screen", [this] { director().noteKeyInput(); }},
        {"pointer", [this] { director().setPointerHover(Vec2(3, 3)); }},
        {"posted work", [this] { MainThreadQueue::instance().post([this] { sprite->setScale(2.f); }); }},
        {"new scene", [this] { director().replaceScene(Scene::create()); }},
        {"new frame size", [this] { director().setFrameSize(120, 100); }},
        {"screenshot", [this] { director().invalidateFrame(); }},
        {"host's word", [this] { director().markChanged(); }},
        {"back from a stop", [this] {
             director().stopAnimation();
             frame();
             director().startAnimation();
         }},
        {"backend lost its picture", [this] { backend.holds = false; }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(settle()) << c.name;
        c.poke();
        EXPECT_TRUE(nextFrameDrawn()) << c.name;
        backend.holds = true;
        director().touchEnded(0, Vec2(5, 5));
    }
}

TEST_F(QuietFrames, WorkThatRunsEveryFrameHasEveryFrameDrawnUntilItEnds) {
    struct Case {
        const char* name;
        std::function<void(Sprite*)> start;
        std::function<void(Sprite*)> stop;
    } cases[] = {
        {"an action", [](Sprite* s) { s->runAction(MoveBy::create(0.25f, Vec2(10, 0))); }, [](Sprite*) {}},
        {"a per-frame update", [](Sprite* s) { s->scheduleUpdate(); }, [](Sprite* s) { s->unscheduleUpdate(); }},
        {"an every-frame schedule", [](Sprite* s) { s->schedule([](float) {}, 0.f, "each"); },
         [](Sprite* s) { s->unschedule("each"); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(settle()) << c.name;
        c.start(sprite);
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(nextFrameDrawn()) << c.name << " frame " << i;
        EXPECT_EQ(director().idleSeconds(), 0.0) << c.name;
        c.stop(sprite);
        EXPECT_TRUE(settle()) << c.name;
    }
}

TEST_F(QuietFrames, SwitchedOffEveryFrameIsDrawn) {
    director().setQuietFrames(false);
    frames(5);
    EXPECT_EQ(backend.begun, 5);
}

}  // namespace
