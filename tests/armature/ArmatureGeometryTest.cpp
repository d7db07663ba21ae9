#include "ArmatureFixture.h"
#include "engine/render/Renderer.h"

using eng::Armature;
using eng::Rect;

namespace {

// Keeps every quad the queue hands over, in drawing order.
class QuadRecorder : public eng::RenderBackend {
public:
    void beginFrame(int, int, const eng::AffineTransform&) override {}
    void drawBatch(const eng::Texture*, eng::BlendMode, const eng::Quad* quads, std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i) this->quads.push_back(quads[i]);
    }
    void endFrame() override {}
    bool uploadTexture(eng::Texture&, const uint8_t*) override { return true; }
    void destroyTexture(eng::Texture&) override {}
    std::vector<eng::Quad> quads;
};

std::vector<eng::Quad> drawNode(eng::Node* node) {
    QuadRecorder recorder;
    eng::RenderQueue queue;
    queue.begin(&recorder, 640, 960, eng::AffineTransform::identity());
    node->visit(queue, eng::AffineTransform::identity(), 255);
    queue.end();
    return recorder.quads;
}

Rect quadBounds(const eng::Quad& q) {
    eng::Vertex v[] = {q.bl, q.br, q.tl, q.tr};
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (const eng::Vertex& p : v) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

TEST_F(ArmatureTest, ContentBoxAndAnchorAreThoseOfTheRestPose) {
    Armature* armature = Armature::create("panel");
    ASSERT_NE(armature, nullptr);
    // bg 200 × 100 centred on the origin holds btn and the child armature's gem.
    EXPECT_FLOAT_EQ(armature->getContentSize().width, 200.f);
    EXPECT_FLOAT_EQ(armature->getContentSize().height, 100.f);

    struct Case {
        eng::Vec2 anchor;
        eng::Vec2 position;
        Rect expected;  // the armature's bounding box in its parent
    } cases[] = {
        {{0.5f, 0.5f}, {320.f, 480.f}, {220.f, 430.f, 200.f, 100.f}},  // centred on the point
        {{0.f, 1.f}, {0.f, 960.f}, {0.f, 860.f, 200.f, 100.f}},        // hanging from the top-left
        {{0.f, 0.f}, {10.f, 20.f}, {10.f, 20.f, 200.f, 100.f}},
    };
    for (const Case& c : cases) {
        armature->setAnchorPoint(c.anchor);
        armature->setPosition(c.position);
        expectRectNear(armature->boundingBox(), c.expected);
        expectRectNear(armature->getBoneBox("bg"), c.expected);
    }
}

TEST_F(ArmatureTest, BoneBoxesGoThroughBoneAndArmatureTransforms) {
    struct Case {
        const char* label;
        float scale, rotation;
        eng::BonePose bgPose, btnPose;
        Rect expected;
    };
    eng::BonePose rest;
    eng::BonePose btnRest;
    btnRest.x = 50.f;
    btnRest.y = 20.f;
    eng::BonePose squeezed;  // bg narrowed to half its width
    squeezed.scaleX = 0.5f;
    eng::BonePose turned = btnRest;  // btn turned a quarter clockwise
    turned.rotation = 90.f;
    eng::BonePose moved = rest;
    moved.y = -30.f;
    eng::BonePose parentTurned = rest;  // btn at (50, 20) swings round to (20, -50)
    parentTurned.rotation = 90.f;

    // The armature sits with its bone origin at (300, 400); btn.png is 40 × 20.
    const Case cases[] = {
        {"rest", 1.f, 0.f, rest, btnRest, {330.f, 410.f, 40.f, 20.f}},
        {"armature scaled 2 and turned 90", 2.f, 90.f, rest, btnRest, {320.f, 260.f, 40.f, 80.f}},
        {"parent bone moved", 1.f, 0.f, moved, btnRest, {330.f, 380.f, 40.f, 20.f}},
        {"parent bone squeezed", 1.f, 0.f, squeezed, btnRest, {315.f, 410.f, 20.f, 20.f}},
        {"bone turned inside a squeezed parent", 1.f, 0.f, squeezed, turned, {320.f, 400.f, 10.f, 40.f}},
        {"parent bone turned clockwise", 1.f, 0.f, parentTurned, btnRest, {310.f, 330.f, 20.f, 40.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Armature* armature = Armature::create("panel");
        ASSERT_NE(armature, nullptr);
        armature->setPosition({300.f, 400.f});  // anchor 0.5: the bone origin lands here
        armature->setScale(c.scale);
        armature->setRotation(c.rotation);
        armature->getBone("bg")->setPose(c.bgPose);
        armature->getBone("btn")->setPose(c.btnPose);
        expectRectNear(armature->getBone("btn")->getBoundingBox(), c.expected);
        expectRectNear(armature->getBoneBox("btn"), c.expected);
    }
}

TEST_F(ArmatureTest, BoxesOfAChildArmaturesBonesAreInTheOuterArmaturesParent) {
    Armature* armature = Armature::create("panel");
    ASSERT_NE(armature, nullptr);
    armature->setPosition({300.f, 400.f});
    armature->setScale(2.f);
    Armature* icon = armature->getBone("slot")->getChildArmature();
    ASSERT_NE(icon, nullptr);
    // slot is at x -60 in the panel; gem.png is 10 × 10 around the child's origin.
    expectRectNear(icon->getBone("gem")->getBoundingBox(), {300.f - 130.f, 390.f, 20.f, 20.f});
    expectRectNear(armature->getBoneBox("slot"), {300.f - 130.f, 390.f, 20.f, 20.f});
}

TEST_F(ArmatureTest, BoneBoxFollowsTheMovement) {
    Armature* armature = onStage("panel");
    armature->setPosition({0.f, 0.f});
    armature->setAnchorPoint({0.f, 0.f});  // bone origin at (100, 50) of the parent
    armature->getAnimation()->play("pop");
    frame();
    // Frame 1 of a sineOut from y -100 to 0 over 12 frames.
    float y = -100.f + 100.f * std::sin(3.14159265f / 2.f / 12.f);
    expectRectNear(armature->getBoneBox("btn"), {130.f, 50.f + y + 10.f, 40.f, 20.f}, 0.01f);
}

TEST_F(ArmatureTest, AddDisplayPutsTheDisplayAtThatIndex) {
    Armature* armature = Armature::create("panel");
    ASSERT_NE(armature, nullptr);
    eng::Bone* btn = armature->getBone("btn");
    ASSERT_EQ(btn->getDisplayCount(), 1);

    btn->addDisplay(frameNamed("extra.png"), 3);  // past the end: slots 1 and 2 stay empty
    EXPECT_EQ(btn->getDisplayCount(), 4);
    btn->changeDisplayByIndex(3, true);
    EXPECT_EQ(btn->getDisplayFrame(), frameNamed("extra.png"));
    EXPECT_FLOAT_EQ(btn->getBoundingBox().size.width, 30.f);
    btn->changeDisplayByIndex(2, true);
    EXPECT_EQ(btn->getDisplayFrame(), nullptr);

    btn->changeDisplayByIndex(0, true);
    btn->addDisplay(frameNamed("gem.png"), 0);  // replacing the shown display shows the new one
    EXPECT_EQ(btn->getDisplayFrame(), frameNamed("gem.png"));
    EXPECT_FLOAT_EQ(btn->getBoundingBox().size.width, 10.f);

    btn->addDisplay(Armature::create("icon"), 4);
    btn->changeDisplayByIndex(4, true);
    ASSERT_NE(btn->getChildArmature(), nullptr);
    EXPECT_EQ(btn->getChildArmature()->getParentBone(), btn);

    LogCapture log;
    btn->changeDisplayByIndex(7, true);
    btn->addDisplay(static_cast<eng::SpriteFrame*>(nullptr), 1);
    btn->addDisplay(frameNamed("gem.png"), -2);
    EXPECT_EQ(btn->getDisplayIndex(), 4);
    EXPECT_EQ(btn->getDisplayCount(), 5);
    EXPECT_EQ(log.lines.size(), 3u) << log.all();

    btn->changeDisplayByIndex(-1, true);  // hidden: no frame, no box
    EXPECT_EQ(btn->getDisplayFrame(), nullptr);
    EXPECT_FLOAT_EQ(btn->getBoundingBox().size.width, 0.f);
}

TEST_F(ArmatureTest, DrawsBonesInZOrderWithOpacityReachingEveryBone) {
    Armature* armature = Armature::create("panel");
    ASSERT_NE(armature, nullptr);
    armature->setPosition({300.f, 400.f});
    armature->setOpacity(128);
    armature->getBone("btn")->setOpacity(128);
    scene->addChild(armature);

    std::vector<eng::Quad> quads = drawNode(scene);
    ASSERT_EQ(quads.size(), 3u);
    // slot (z -1, under its parent) shows the child armature's gem, then bg, then btn.
    expectRectNear(quadBounds(quads[0]), {235.f, 395.f, 10.f, 10.f});
    expectRectNear(quadBounds(quads[1]), {200.f, 350.f, 200.f, 100.f});
    expectRectNear(quadBounds(quads[2]), {330.f, 410.f, 40.f, 20.f});
    EXPECT_NEAR(quads[0].bl.color.a, 128, 1);
    EXPECT_NEAR(quads[1].bl.color.a, 128, 1);
    EXPECT_NEAR(quads[2].bl.color.a, 64, 1);  // the armature's and its own half

    // A parent bone's animated opacity cascades to its children.
    eng::BonePose faded;
    faded.opacity = 0.f;
    armature->getBone("bg")->setPose(faded);
    EXPECT_TRUE(drawNode(scene).empty());

    // A hidden display hides only that bone.
    armature->getBone("bg")->setPose(eng::BonePose{});
    armature->getBone("bg")->changeDisplayByIndex(-1, true);
    EXPECT_EQ(drawNode(scene).size(), 2u);
    armature->setVisible(false);
    EXPECT_TRUE(drawNode(scene).empty());
}

TEST_F(ArmatureTest, AnArmaturesColourTintsEveryDisplayItDrawsAndItsChildArmatures) {
    Armature* armature = Armature::create("panel");
    ASSERT_NE(armature, nullptr);
    armature->setPosition({300.f, 400.f});  // inside the frame: nothing is culled
    scene->addChild(armature);
    // Greyed out (a button that does nothing now): every quad, the child armature's too.
    armature->setColor({128, 128, 128});
    std::vector<eng::Quad> quads = drawNode(scene);
    ASSERT_EQ(quads.size(), 3u);
    for (const eng::Quad& q : quads) {
        EXPECT_EQ(q.tl.color.r, 128);
        EXPECT_EQ(q.tl.color.b, 128);
        EXPECT_EQ(q.tl.color.a, 255);
    }
    armature->setColor({255, 255, 255});
    for (const eng::Quad& q : drawNode(scene)) EXPECT_EQ(q.br.color.g, 255);
    // One bone's own tint greys its display only.
    armature->getBone("btn")->setColor({100, 100, 100});
    quads = drawNode(scene);
    EXPECT_EQ(quads[2].tl.color.r, 100);
    EXPECT_EQ(quads[1].tl.color.r, 255);
}
