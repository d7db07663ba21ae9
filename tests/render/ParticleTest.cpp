// Particle files, emission, physics, auto-removal, seeding and the batch node.
#include "engine/scene/ParticleBatchNode.h"
#include "engine/scene/Scene.h"
#include "tests/render/RenderFixture.h"

namespace {

// The rate would give 100 particles in 0.1 s, twice the pool of 50, so the pool is the limit that
// shows. Lifespans lie between 0.4 and 0.6 s, which the frame counts in the tests rely on. The
// extra text goes inside the dict and has to be whole key and value pairs.
std::string burstPlist(const std::string& extra = "") {
    return plistDoc(R"(<dict>
      <key>textureFileName</key><string>spark.png</string>
      <key>maxParticles</key><integer>50</integer>
      <key>duration</key><real>0.1</real>
      <key>emissionRate</key><real>1000</real>
      <key>particleLifespan</key><real>0.5</real>
      <key>particleLifespanVariance</key><real>0.1</real>
      <key>angle</key><real>90</real>
      <key>angleVariance</key><real>180</real>
      <key>speed</key><real>200</real>
      <key>speedVariance</key><integer>50</integer>
      <key>gravityy</key><real>-300</real>
      <key>startParticleSize</key><real>20</real>
      <key>finishParticleSize</key><real>4</real>
      <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>
      <key>startColorBlue</key><real>0.25</real><key>startColorAlpha</key><real>1</real>
      <key>finishColorAlpha</key><real>0</real>
      <key>blendAdditive</key><true/>)" + extra + "</dict>");
}

class ParticleTest : public RenderTest {
protected:
    // The picture is put in the same folder as the plist, because textureFileName is resolved
    // relative to the plist.
    void SetUp() override {
        RenderTest::SetUp();
        writePng("particles/spark.png", 8, 8, 255, 255, 255, 255);
        write("particles/burst.plist", burstPlist());
    }
    // Steps the system directly at a fixed 1/60 s, without a director or scene, so that results
    // depend on the number of frames and not on real time.
    static void run(eng::ParticleSystem& s, int frames) {
        for (int i = 0; i < frames; ++i) s.update(1.f / 60);
    }
};

}  // namespace

TEST_F(ParticleTest, FileFieldsAndDefaults) {
    std::optional<eng::PlistValue> root = eng::parsePlist(burstPlist(), "particles/burst.plist");
    ASSERT_TRUE(root);
    // The path is passed again here because the dict holds the bare picture name; the folder comes
    // from this argument.
    std::optional<eng::ParticleConfig> c = eng::ParticleConfig::fromPlist(*root, "particles/burst.plist");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->textureFile, "particles/spark.png");  // beside the plist
    EXPECT_EQ(c->maxParticles, 50);
    EXPECT_FLOAT_EQ(c->duration, 0.1f);
    EXPECT_FLOAT_EQ(c->speedVariance, 50);
    EXPECT_FLOAT_EQ(c->gravity.y, -300);
    EXPECT_FLOAT_EQ(c->startColor.g, 0.5f);
    EXPECT_TRUE(c->additive);

    // A dict with just two keys shows the defaults. The emission rate is the derived one: 40
    // particles over 2 s of life give 20 per second.
    auto bare = eng::ParticleConfig::fromPlist(
        *eng::parsePlist(plistDoc("<dict><key>maxParticles</key><integer>40</integer>"
                                  "<key>particleLifespan</key><real>2</real></dict>"), "p"), "p");
    ASSERT_TRUE(bare);
    EXPECT_FLOAT_EQ(bare->emissionRate, 20);  // maxParticles / lifespan
    EXPECT_FLOAT_EQ(bare->duration, -1);
    EXPECT_FLOAT_EQ(bare->angle, 90);
    EXPECT_FLOAT_EQ(bare->speed, 100);
    EXPECT_FLOAT_EQ(bare->startSize, 32);
    EXPECT_FLOAT_EQ(bare->finishSize, -1);
    EXPECT_FALSE(bare->additive);
}

TEST_F(ParticleTest, BrokenParticleFilesGiveNoSystemAndALogLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* fragment;
    } cases[] = {
        {"array root", plistDoc("<array/>"), "root is not a dict"},
        {"truncated", burstPlist().substr(0, 150), "not well-formed"},
        {"bad number", plistDoc("<dict><key>speed</key><real>fast</real></dict>"), "bad <real>"},
    };
    for (const Case& c : cases) {
        // The same file name is rewritten for each case, so both the log and the particle cache
        // are emptied. With a cached entry, create() could answer without reading the new text.
        log.clear();
        write("particles/bad.plist", c.text);
        eng::ParticleSystem::purgeCache();
        EXPECT_EQ(eng::ParticleSystem::create("particles/bad.plist"), nullptr) << c.what;
        EXPECT_TRUE(logged(c.fragment)) << c.what << ":\n" << allLog();
    }
    EXPECT_EQ(eng::ParticleSystem::create("particles/none.plist"), nullptr);
    EXPECT_TRUE(logged("particles/none.plist"));
    // Absurd pool sizes are not allocated.
    write("particles/huge.plist", plistDoc("<dict><key>maxParticles</key><integer>2000000000</integer></dict>"));
    // An oversized pool does not refuse the file: the system is created, with room for 100
    // particles.
    eng::ParticleSystem* huge = eng::ParticleSystem::create("particles/huge.plist");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->getConfig().maxParticles, 100);
}

// The timeline in frames: emission fills the pool by frame 3, stops at frame 6 (0.1 s), and the
// last particles are gone by frame 42 (0.7 s). The shortest life is 0.4 s, so none has died when
// the full pool is counted.
TEST_F(ParticleTest, BurstEmitsUpToItsPoolStopsAndDies) {
    eng::ParticleSystem* s = eng::ParticleSystem::create("particles/burst.plist");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getBlendMode(), eng::BlendMode::Additive);
    run(*s, 1);
    // 1000 / 60 is 16.67, and only whole particles are emitted.
    EXPECT_EQ(s->getParticleCount(), 16u);  // 1000/s for one frame
    run(*s, 5);
    EXPECT_EQ(s->getParticleCount(), 50u);  // the pool is full
    EXPECT_FALSE(s->isActive());            // 0.1 s of emission are over
    // Sizes run from 20 down to 4 and alpha from 1 to 0; ageing must not carry either past its
    // starting size or below zero.
    for (const auto& p : s->particles()) {
        EXPECT_LE(p.size, 20.f);
        EXPECT_GE(p.color.a, 0.f);
    }
    run(*s, 36);  // 0.7 s in all: longer than any lifespan
    // Reaching zero also shows that slots freed after the end of emission are not filled again.
    EXPECT_EQ(s->getParticleCount(), 0u);
}

// One particle with a long life moves along x at first (angle 0). It is moved in the very frame
// that emits it, and velocity changes before position: -600 / 60 gives -10, then -10 / 60 is the y
// step. Were position moved first, y would still be 0.
TEST_F(ParticleTest, MotionFollowsSpeedAndGravity) {
    eng::ParticleConfig c;
    c.maxParticles = 1;
    c.emissionRate = 60;  // exactly one in the first frame
    c.lifespan = 10;
    c.angle = 0;
    c.speed = 120;
    c.gravity = eng::Vec2(0, -600);
    eng::ParticleSystem* s = eng::ParticleSystem::createWithConfig(c);
    ASSERT_NE(s, nullptr);
    run(*s, 1);
    ASSERT_EQ(s->getParticleCount(), 1u);
    const auto& p = s->particles()[0];
    EXPECT_NEAR(p.position.x, 2.f, 1e-4);          // 120/s for 1/60 s
    EXPECT_NEAR(p.position.y, -10.f / 60, 1e-4);   // gravity has bent the first step
    // direction carries the speed as well; it is a velocity in units per second, not a unit
    // vector.
    EXPECT_NEAR(p.direction.y, -10.f, 1e-4);
}

TEST_F(ParticleTest, SameSeedSameSparks) {
    auto positions = [](uint32_t seed) {
        // The seed base is set before the system is created, in each call, so systems made earlier
        // have no say in the outcome.
        eng::ParticleSystem::setSeedBase(seed);
        eng::ParticleSystem* s = eng::ParticleSystem::create("particles/burst.plist");
        // Ten frames end after emission has stopped and before the shortest life is over, so the
        // comparison covers the full pool.
        for (int i = 0; i < 10; ++i) s->update(1.f / 60);
        std::vector<float> out;
        for (const auto& p : s->particles()) {
            out.push_back(p.position.x);
            out.push_back(p.position.y);
        }
        return out;
    };
    std::vector<float> a = positions(7), b = positions(7), c = positions(8);
    // Two empty lists would be equal as well, and the next check would then prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The game's own random numbers are not touched by the sparks.
    srand48(99);
    // The first number after seeding with 99 is noted, the seed is set again and a burst is run.
    // If the burst had drawn from this generator, the next number would be a later one.
    long expected = lrand48();
    srand48(99);
    positions(7);
    EXPECT_EQ(lrand48(), expected);
}

TEST_F(ParticleTest, AutoRemoveTakesTheSystemOffStageInARealFrameLoop) {
    auto& director = eng::Director::instance();
    director.setFrameSize(640, 960);
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    // The references held here keep the systems alive after the scene lets go of them, so that
    // their parent can still be asked for.
    eng::RefPtr<eng::ParticleSystem> removed = eng::ParticleSystem::create("particles/burst.plist");
    eng::RefPtr<eng::ParticleSystem> kept = eng::ParticleSystem::create("particles/burst.plist");
    removed->setAutoRemoveOnFinish(true);
    director.drawFrame(1.f / 60);
    scene->addChild(removed.get());
    scene->addChild(kept.get());
    // One second of frames, well past the 0.7 s the burst needs to finish. The removal therefore
    // happens while the director is running the scene, not in a direct update() call.
    for (int i = 0; i < 60; ++i) director.drawFrame(1.f / 60);
    EXPECT_EQ(removed->getParent(), nullptr);
    EXPECT_EQ(kept->getParent(), scene);  // finished, but nobody asked it to go
    EXPECT_EQ(kept->getParticleCount(), 0u);
}

TEST_F(ParticleTest, BatchNodeKeepsOneTextureAndItsCapacity) {
    eng::ParticleBatchNode* batch = eng::ParticleBatchNode::create("particles/spark.png", 60);
    ASSERT_NE(batch, nullptr);
    eng::ParticleSystem* a = eng::ParticleSystem::create("particles/burst.plist");
    eng::ParticleSystem* b = eng::ParticleSystem::create("particles/burst.plist");
    batch->addChild(a);
    batch->addChild(b);
    // Another picture or another kind of node would break the batch.
    writePng("other.png", 4, 4, 0, 0, 0, 255);
    // A copy of the accepted config with only the picture changed, so the picture is the sole
    // ground for refusal.
    eng::ParticleConfig other = a->getConfig();
    other.textureFile = "other.png";
    batch->addChild(eng::ParticleSystem::createWithConfig(other));
    batch->addChild(eng::Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 2u);
    EXPECT_TRUE(logged("refused"));
    // Six frames fill both pools, giving 50 + 50 particles for a batch that holds 60.
    run(*a, 6);
    run(*b, 6);
    eng::NullRenderBackend null;
    eng::RenderQueue queue;
    // The bursts spread around the origin: the frame is centred on it, so no spark is culled.
    queue.begin(&null, 640, 960, eng::AffineTransform{1.f, 0.f, 0.f, 1.f, 320.f, 480.f});
    batch->visit(queue, eng::AffineTransform::identity(), 255);
    queue.end();
    // The surplus is left out of the drawing while the particles themselves live on, and the two
    // systems still share one call.
    EXPECT_EQ(null.quads, 60);  // 100 alive, capacity 60
    EXPECT_EQ(null.drawCalls, 1);
}
