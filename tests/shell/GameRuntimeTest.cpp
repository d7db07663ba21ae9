// The frame runtime every host drives: touches in surface pixels reach the game in design
// units through the letterbox, the host overlay sees them first, background and foreground
// reach the application once per change, and a frame moves the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/core/Clock.h"
#include "engine/scene/Scene.h"
#include "game/app/GameRuntime.h"

namespace {

struct Seen {
    char phase;  // 'b' began, 'm' moved, 'e' ended
    eng::Vec2 at;
};

class RecordingTouches : public eng::TouchDelegate {
public:
    bool touchBegan(eng::Touch* t) override { return add('b', t); }
    void touchMoved(eng::Touch* t) override { add('m', t); }
    void touchEnded(eng::Touch* t) override { add('e', t); }
    bool add(char phase, eng::Touch* t) {
        seen.push_back({phase, t->getLocation()});
        return true;
    }
    std::vector<Seen> seen;
};

// Lays itself out on the 640 x 960 design area as the game does and counts lifecycle calls.
class ProbeApplication : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto& director = eng::Director::instance();
        director.setDesignResolutionSize(640, 960);
        director.runWithScene(eng::Scene::create());
        director.getTouchDispatcher()->addStandardDelegate(&touches);
        return true;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    RecordingTouches touches;
    int backgrounds = 0;
    int foregrounds = 0;
};

class CardOverlay : public HostOverlay {
public:
    void update(float dt) override { shownFor += dt; }
    bool takeTouch(eng::Vec2 design, const eng::Rect&) override {
        if (up) taken.push_back(design);
        return up;
    }
    void draw(eng::RenderQueue&, const eng::Rect&) override {}
    bool up = false;
    float shownFor = 0;
    std::vector<eng::Vec2> taken;
};

class OutputRenderer : public eng::NullRenderBackend {
public:
    void setOutput(int w, int h, int x, int y, int vw, int vh) override { output = {w, h, x, y, vw, vh}; }
    std::vector<int> output;
};

class GameRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/gr-runtime-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        HostConfig config;
        config.dataDir = folder_ + "/data";  // made by the runtime
        config.clockEpoch = 1798027200.0;
        runtime_.prepare(config);
        auto app = std::make_unique<ProbeApplication>();
        app_ = app.get();
        RuntimeServices services;
        services.application = std::move(app);
        services.overlay = &overlay_;
        services.renderer = &renderer_;
        ASSERT_TRUE(runtime_.launch(std::move(services)));
        runtime_.step(1.0 / 60);  // the scene goes on stage
    }
    void TearDown() override {
        runtime_.shutdown();
        std::filesystem::remove_all(folder_);
    }
    const std::vector<Seen>& seen() const { return app_->touches.seen; }

    std::string folder_;
    OutputRenderer renderer_;
    CardOverlay overlay_;
    ProbeApplication* app_ = nullptr;
    GameRuntime runtime_;
};

TEST_F(GameRuntimeTest, TouchesMapThroughTheLetterboxAndThosePastThePictureAreHandledSafely) {
    EXPECT_TRUE(std::filesystem::is_directory(folder_ + "/data"));
    struct Case {
        int surfaceW, surfaceH;
        eng::Vec2 surfacePoint;  // lands on design (100, 900) in every case
    } cases[] = {
        {640, 960, {100, 60}},     // the frame itself
        {1280, 960, {420, 60}},    // wider: 320 px bars left and right
        {1280, 1920, {200, 120}},  // twice the size
        {640, 1160, {100, 160}},   // taller: 100 px bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.surfaceW) + "x" + std::to_string(c.surfaceH));
        app_->touches.seen.clear();
        runtime_.resize(c.surfaceW, c.surfaceH);
        runtime_.touchDown(1, c.surfacePoint);
        auto start = runtime_.touchUp(1, c.surfacePoint);
        ASSERT_EQ(seen().size(), 2u);
        EXPECT_NEAR(seen()[0].at.x, 100, 1e-3);
        EXPECT_NEAR(seen()[0].at.y, 900, 1e-3);
        ASSERT_TRUE(start.has_value());
        EXPECT_NEAR(start->y, 900, 1e-3);
        const eng::Vec2 back = runtime_.designToSurface({100, 900});
        EXPECT_NEAR(back.x, c.surfacePoint.x, 1e-3);
        EXPECT_NEAR(back.y, c.surfacePoint.y, 1e-3);
    }
    // The last surface: frame at (0, 100) .. (640, 1060). The renderer draws only there.
    EXPECT_EQ(renderer_.output, (std::vector<int>{640, 1160, 0, 100, 640, 960}));

    app_->touches.seen.clear();
    runtime_.touchDown(2, {100, 50});  // in the bar above the picture
    runtime_.touchMove(2, {100, 200});
    EXPECT_FALSE(runtime_.touchUp(2, {100, 200}).has_value());
    EXPECT_TRUE(seen().empty()) << "a touch that went down in a bar is nobody's";

    runtime_.touchDown(3, {100, 160});
    runtime_.touchMove(3, {100, 1100});  // dragged into the bar below: not seen
    runtime_.touchUp(3, {100, 1100});
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[1].phase, 'e');
    EXPECT_NEAR(seen()[1].at.y, 900, 1e-3) << "let go outside: it ends where it went down";
}

TEST_F(GameRuntimeTest, AnOverlayCardTakesTouchesAndStandsStillInTheBackground) {
    overlay_.up = true;
    runtime_.touchDown(1, {320, 480});
    EXPECT_FALSE(runtime_.touchUp(1, {320, 480}).has_value());
    EXPECT_TRUE(seen().empty());
    ASSERT_EQ(overlay_.taken.size(), 1u);
    EXPECT_NEAR(overlay_.taken[0].y, 480, 1e-3);

    overlay_.shownFor = 0;
    const double before = eng::Clock::instance().now();
    runtime_.step(0.5);
    EXPECT_FLOAT_EQ(overlay_.shownFor, 0.5f);
    EXPECT_NEAR(eng::Clock::instance().now() - before, 0.5, 1e-9) << "the virtual clock moves with the frame";

    runtime_.enterBackground();
    runtime_.enterBackground();  // minimised and unfocused both say so
    runtime_.step(0.5);
    EXPECT_FLOAT_EQ(overlay_.shownFor, 0.5f) << "an ad nobody can see is not being watched";
    runtime_.enterForeground();
    runtime_.enterForeground();
    EXPECT_EQ(app_->backgrounds, 1);
    EXPECT_EQ(app_->foregrounds, 1);

    overlay_.up = false;
    runtime_.tapDesign({50, 50});
    EXPECT_EQ(seen().size(), 2u) << "design taps (runner, bots) go straight to the game";
}

}  // namespace
