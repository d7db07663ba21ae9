/*
 * Checks how the director maps design units to window pixels, when it changes scenes and in what
 * order it does the work of a frame. The fitting tests set a frame size and a design size, then
 * read back the visible rect and converted points. The scene tests collect events from scene
 * callbacks, posted work and frame-end hooks in a list and compare its order. Scene changes and
 * posted work wait for a frame, so frame() has to run before their effects can be seen.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/app/MainThreadQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

struct FitCase {
    const char* name;
    float frameW, frameH;
    Vec2 visibleOrigin;
    Size visibleSize;
};

class NoBorderFit : public EngineTest, public ::testing::WithParamInterface<FitCase> {};

// The game fits a 640×960 reference area by choosing the design size (640·r, 960·r) with
// r = max(sx, sy) / min(sx, sy); no-border then leaves the reference area whole and centred.
TEST_P(NoBorderFit, VisibleRectFromFrameAndDesign) {
    const FitCase& c = GetParam();
    float sx = c.frameW / 640.f, sy = c.frameH / 960.f;
    // For a 720×1280 frame sx = 1.125 and sy = 1.3333, so r = 1.1852 and the design size is
    // 758.52×1137.78. No-border takes the larger of the two scales, 1.125, which shows 640 units
    // of the width and cuts (758.52 − 640) / 2 = 59.26 from each side.
    float r = std::max(sx, sy) / std::min(sx, sy);
    director().setFrameSize(c.frameW, c.frameH);
    director().setDesignResolutionSize(640.f * r, 960.f * r, ResolutionPolicy::NoBorder);
    expectNear(director().getVisibleOrigin(), c.visibleOrigin, 0.01f);
    EXPECT_NEAR(director().getVisibleSize().width, c.visibleSize.width, 0.01f);
    EXPECT_NEAR(director().getVisibleSize().height, c.visibleSize.height, 0.01f);
    // The visible rect maps exactly onto the window.
    AffineTransform toPixels = director().designToPixels();
    expectNear(toPixels.apply(director().getVisibleOrigin()), {0, 0}, 0.01f);
    // The corner opposite the origin. Together the two corners pin down both the scale and the
    // offset of the transform.
    Vec2 far = director().getVisibleOrigin() + Vec2(director().getVisibleSize().width, director().getVisibleSize().height);
    expectNear(toPixels.apply(far), {c.frameW, c.frameH}, 0.05f);
}

// The wide case cuts top and bottom instead: r = 2 gives a 1280×1920 design at scale 0.8, so 960
// units of height are visible, starting at (1920 − 960) / 2 = 480.
INSTANTIATE_TEST_SUITE_P(
    Frames, NoBorderFit,
    ::testing::Values(FitCase{"exact640x960", 640, 960, {0, 0}, {640, 960}},
                      FitCase{"double1280x1920", 1280, 1920, {0, 0}, {640, 960}},
                      FitCase{"tall720x1280", 720, 1280, {59.26f, 0}, {640, 1137.78f}},
                      FitCase{"wide1024x768", 1024, 768, {0, 480}, {1280, 960}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

class DirectorTest : public EngineTest {
protected:
    // Lives as long as the fixture: scenes still on stage report into it during teardown.
    std::vector<std::string> log;
};

TEST_F(DirectorTest, GivenDesignSizeOnTallFrame) {
    director().setFrameSize(720, 1280);
    director().setDesignResolutionSize(758.5185f, 1137.7778f);
    expectNear(director().getVisibleOrigin(), {59.26f, 0}, 0.01f);
    EXPECT_NEAR(director().getVisibleSize().width, 640.f, 0.01f);
    EXPECT_NEAR(director().getVisibleSize().height, 1137.78f, 0.01f);
    // The window size stays the full design width, including the strips at the sides that the
    // 640-wide visible rect leaves out.
    EXPECT_NEAR(director().getWinSize().width, 758.5185f, 1e-3);
}

TEST_F(DirectorTest, WindowPointsConvertToDesignWithYFlipped) {
    director().setFrameSize(720, 1280);
    director().setDesignResolutionSize(758.5185f, 1137.7778f);
    // Top-left pixel is the visible rect's top-left; bottom-right is its bottom-right.
    expectNear(director().convertToDesign({0, 0}), {59.26f, 1137.78f}, 0.01f);
    expectNear(director().convertToDesign({720, 1280}), {699.26f, 0}, 0.01f);
    // The middle of the window is the middle of the design, half of 758.52 by half of 1137.78.
    expectNear(director().convertToDesign({360, 640}), {379.26f, 568.89f}, 0.01f);
}

TEST_F(DirectorTest, NothingIsVisibleBeforeTheHostHasASurface) {
    director().setDesignResolutionSize(640, 960);
    EXPECT_FALSE(director().hasView());
    // A design size alone is not enough: the visible size stays zero until the frame size is
    // known.
    EXPECT_EQ(director().getVisibleSize(), Size());
    director().setFrameSize(640, 960);
    EXPECT_EQ(director().getVisibleSize(), Size(640, 960));
}

TEST_F(DirectorTest, WithoutDesignSizeDesignIsTheFrame) {
    director().setFrameSize(800, 600);
    EXPECT_EQ(director().getWinSize(), Size(800, 600));
    // Window y grows downwards, so pixel (0, 600) is the bottom-left corner, which is the design
    // origin.
    expectNear(director().convertToDesign({0, 600}), {0, 0});
}

// A scene that writes its name and each lifecycle step to a log owned by the test. The log must
// outlive the scene, because leaving the stage during teardown still writes to it.
class Watcher : public Scene {
public:
    static Watcher* make(const std::string& name, std::vector<std::string>* log) {
        // The new scene belongs to the autorelease pool, so it has to be given to the director
        // before a frame drains that pool.
        auto* s = createAutoreleased<Watcher>();
        s->name = name;
        s->log = log;
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        log->push_back(name + ":enter");
    }
    void onExit() override {
        log->push_back(name + ":exit");
        Scene::onExit();
    }
    void cleanup() override {
        log->push_back(name + ":cleanup");
        Scene::cleanup();
    }
    std::string name;
    std::vector<std::string>* log = nullptr;
};

TEST_F(DirectorTest, SceneChangesTakeEffectAtTheNextFrame) {
    Watcher* first = Watcher::make("first", &log);
    director().runWithScene(first);
    // runWithScene only notes the scene; nothing is entered until a frame runs.
    EXPECT_EQ(director().getRunningScene(), nullptr);
    frame();
    EXPECT_EQ(director().getRunningScene(), first);
    Watcher* second = Watcher::make("second", &log);
    director().replaceScene(second);
    EXPECT_EQ(director().getRunningScene(), first);
    EXPECT_EQ(director().getNextScene(), second);
    frame();
    EXPECT_EQ(director().getRunningScene(), second);
    // The old scene exits and is cleaned up before the new one enters, so the two are never on
    // stage together.
    EXPECT_EQ(log, (std::vector<std::string>{"first:enter", "first:exit", "first:cleanup", "second:enter"}));
}

TEST_F(DirectorTest, FrameOrderQueueSceneUpdateDrawHooksDrain) {
    std::vector<std::string> order;
    struct Ticker : Scene {
        std::vector<std::string>* order = nullptr;
        void onEnter() override {
            Scene::onEnter();
            order->push_back("scene");
        }
        void update(float) override { order->push_back("update"); }
    };
    auto* scene = createAutoreleased<Ticker>();
    scene->order = &order;
    // Scheduled before the scene is on stage, yet the first update comes in the same frame as the
    // entry.
    scene->scheduleUpdate();
    director().runWithScene(scene);
    // Posted after the scene was handed over but run before it enters, since the queue is emptied
    // ahead of the scene change.
    MainThreadQueue::instance().post([&] { order.push_back("posted"); });
    director().addFrameEndHook([&] {
        order.push_back("hook");
        // Still in the pool: the drain comes after the hooks.
        order.push_back(AutoreleasePool::instance().contains(scene) ? "pooled" : "drained");
    });
    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "scene", "update", "hook", "pooled"}));
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
    EXPECT_EQ(director().getTotalFrames(), 1u);
}

TEST_F(DirectorTest, WorkPostedByPostedWorkWaitsForTheNextFrame) {
    std::vector<int> ran;
    MainThreadQueue::instance().post([&] {
        ran.push_back(1);
        // Posted while the queue is being worked through. If it ran in the same frame, work that
        // keeps posting itself would never let the frame end.
        MainThreadQueue::instance().post([&] { ran.push_back(2); });
    });
    frame();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(DirectorTest, StoppedLoopRunsPostedWorkButNoTimeOrDrawing) {
    Texture* tex = texture("t.png", 8, 8);
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithTexture(tex);
    scene->addChild(sprite);
    int ticks = 0, posted = 0;
    // With an interval of 0 the callback runs once per frame, which makes ticks a count of the
    // frames that moved time on.
    sprite->schedule([&](float) { ++ticks; }, 0.f, "t");
    director().runWithScene(scene);
    frame();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(director().lastFrameStats().quads, 1);
    // From here drawFrame only runs posted work. Neither the tick count nor the frame total may
    // change over the next three frames.
    director().stopAnimation();
    MainThreadQueue::instance().post([&] { ++posted; });
    frames(3);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(director().getTotalFrames(), 1u);
    director().startAnimation();
    frame();
    // The frames spent stopped are not made up for: the count goes from 1 to 2.
    EXPECT_EQ(ticks, 2);
}

TEST_F(DirectorTest, ResetLeavesTheRunningSceneAndForgetsEverything) {
    director().runWithScene(Watcher::make("only", &log));
    frame();
    director().setFrameSize(100, 100);
    director().addFrameEndHook([&] { log.push_back("hook"); });
    // The reset takes the scene through exit and cleanup and drops the hook. The frame after it
    // would log "hook" if the hook were still registered.
    Director::reset();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getFrameSize(), Size());
    EXPECT_EQ(TextureCache::instance().size(), 0u);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"only:enter", "only:exit", "only:cleanup"}));
}

class TestApp : public Application {
public:
    // Sets the flag and returns it in one step, so the launch is recorded and reported as
    // successful.
    bool applicationDidFinishLaunching() override { return launched = true; }
    bool launched = false;
};

TEST(ApplicationTest, InstanceRunAndLanguage) {
    EXPECT_EQ(Application::instance(), nullptr);
    {
        // The current instance follows the object's lifetime: it is set while app exists and null
        // again once the block ends.
        TestApp app;
        EXPECT_EQ(Application::instance(), &app);
        EXPECT_TRUE(app.run());
        EXPECT_TRUE(app.launched);
        Application::setCurrentLanguage("zh");
        EXPECT_EQ(Application::instance()->getCurrentLanguage(), "zh");
    }
    EXPECT_EQ(Application::instance(), nullptr);
    // The language is set through a static call that works with no application alive, so without
    // this line "zh" could carry over into later tests.
    Application::setCurrentLanguage("en");
}

}  // namespace
