/*
 * Checks where a node's points land in its parent and in the world, how children are found and
 * refused, and in what order and with what opacity a tree is drawn. The transform cases drive a
 * single node from one table; the tree tests chain several nodes and move an ancestor afterwards.
 * The draw tests visit a tree into a RenderQueue whose backend only records, and the expectations
 * are read from the recorded texture names and alphas.
 */
#include <vector>

#include "EngineFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

// One row of the transform table. The pair local and inParent is used forwards and backwards, so a
// row needs a transform that can be inverted; a scale of 0 would not fit.
struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY;
    float rotation;
    Vec2 local;     // a point in the node
    Vec2 inParent;  // where it lands in the parent
    Rect box;       // boundingBox()
};

class NodeTransform : public EngineTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransform, MapsPointsAndBoxIntoParent) {
    const TransformCase& c = GetParam();
    Node* node = Node::create();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    // The anchor is a fraction of the size and marks the point that lands on the position. In
    // scaledAboutAnchor it is (20,10): local (40,20) lies (20,10) from it, scaled by (2,3) that is
    // (40,30), and adding (100,100) gives (140,130).
    expectNear(node->nodeToParentTransform().apply(c.local), c.inParent);
    // The box is axis-aligned with a positive size whatever the transform: a mirrored 10-wide node
    // spans x from -10 to 0, so its origin is -10 and its width 10. A quarter turn swaps the
    // sides, 10×20 becoming 20×10.
    expectNear(node->boundingBox(), c.box);
    // and back again
    expectNear(node->parentToNodeTransform().apply(c.inParent), c.local);
}

// The last argument turns the name of a row into the test's name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(
        TransformCase{"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {5, 5}, {15, 25}, {10, 20, 100, 50}},
        TransformCase{"centredAnchor", {100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, {0, 0}, {80, 90}, {80, 90, 40, 20}},
        TransformCase{"scaledAboutAnchor", {100, 100}, {0.5f, 0.5f}, {40, 20}, 2, 3, 0, {40, 20}, {140, 130}, {60, 70, 80, 60}},
        TransformCase{"negativeScaleMirrors", {0, 0}, {0, 0}, {10, 10}, -1, 1, 0, {10, 0}, {-10, 0}, {-10, 0, 10, 10}},
        // Clockwise on screen: the local +x axis turns to point down.
        TransformCase{"rotated90Clockwise", {50, 50}, {0, 0}, {10, 20}, 1, 1, 90, {10, 0}, {50, 40}, {50, 40, 20, 10}},
        TransformCase{"rotatedAboutCentre", {0, 0}, {0.5f, 0.5f}, {10, 10}, 1, 1, 180, {10, 10}, {-5, -5}, {-5, -5, 10, 10}}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

class NodeTree : public EngineTest {};

TEST_F(NodeTree, WorldTransformChainsParentsAndConvertsBothWays) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setPosition(100, 0);
    mid->setScale(2.f);
    mid->setPosition(10, 10);
    leaf->setPosition(5, 5);
    leaf->setRotation(90);
    // leaf (1,0) → rotated (0,-1) → +5,5 → (5,4) → ×2 +10 → (20,18) → +100 → (120,18)
    expectNear(leaf->convertToWorldSpace({1, 0}), {120, 18});
    expectNear(leaf->convertToNodeSpace({120, 18}), {1, 0});
    // Changing an ancestor must reach the leaf (no stale cached transform).
    root->setPosition(0, 0);
    // The conversions above have already run, so a world transform remembered from them would
    // still give x = 120 here; only the root's 100 may drop out.
    expectNear(leaf->convertToWorldSpace({1, 0}), {20, 18});
}

TEST_F(NodeTree, SpriteAnchorDefaultsToCentreAndNodeToOrigin) {
    Texture* tex = texture("t.png", 32, 16);
    Sprite* sprite = Sprite::createWithTexture(tex);
    ASSERT_NE(sprite, nullptr);
    expectNear(sprite->getAnchorPoint(), {0.5f, 0.5f});
    expectNear(Node::create()->getAnchorPoint(), {0, 0});
    sprite->setPosition(100, 100);
    // The centre sits at (100,100), so the corner is half the texture's size away: 100 - 16 = 84
    // and 100 - 8 = 92.
    expectNear(sprite->boundingBox(), {84, 92, 32, 16});
}

TEST_F(NodeTree, ChildLookupAndRefusedSecondParent) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    child->setName("star");
    // The arguments after the child are its z-order and its tag.
    a->addChild(child, 3, 42);
    EXPECT_EQ(a->getChildByTag(42), child);
    EXPECT_EQ(a->getChildByName("star"), child);
    EXPECT_EQ(child->getLocalZOrder(), 3);
    // A child has to leave its old parent first. The second addChild changes neither side and
    // leaves one log line.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_TRUE(b->getChildren().empty());
    EXPECT_EQ(logCount("already has a parent"), 1);
}

// Records the draw order of a tree by pushing one quad per node with a distinct texture id.
class OrderRecorder : public RenderBackend {
public:
    void beginFrame(int, int, const AffineTransform&) override {}
    // Flattens batches into one entry per quad, so the recorded order is the same however the
    // queue groups them. The bottom-left corner stands for the whole quad's alpha.
    void drawBatch(const Texture* texture, BlendMode, const Quad* quads, std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i) {
            order.push_back(texture ? texture->name : std::string("?"));
            alphas.push_back(quads[i].bl.color.a);
        }
    }
    void endFrame() override {}
    bool uploadTexture(Texture&, const uint8_t*) override { return true; }
    void destroyTexture(Texture&) override {}
    // Grows in step with alphas: the same index in both describes the same quad.
    std::vector<std::string> order;
    std::vector<int> alphas;
};

class NodeDraw : public EngineTest {
protected:
    Sprite* sprite(const std::string& name) {
        return Sprite::createWithTexture(texture(name, 4, 4));
    }
    // Draws the tree once at full opacity and returns the texture names in draw order. The alphas
    // of that draw are left in the fixture, replacing those of an earlier call.
    std::vector<std::string> drawOrder(Node* root) {
        OrderRecorder recorder;
        RenderQueue queue;
        // The sprites sit around the origin: the frame is centred on it, so none is culled.
        queue.begin(&recorder, 100, 100, AffineTransform{1.f, 0.f, 0.f, 1.f, 50.f, 50.f});
        root->visit(queue, AffineTransform::identity(), 255);
        queue.end();
        alphas = recorder.alphas;
        return recorder.order;
    }
    std::vector<int> alphas;
};

TEST_F(NodeDraw, SortsByZWithInsertionOrderAmongEqualsAndNegativeZBeforeParent) {
    Sprite* parent = sprite("parent");
    parent->addChild(sprite("a"), 1);
    parent->addChild(sprite("b"), -1);
    parent->addChild(sprite("c"), 1);
    parent->addChild(sprite("d"), 0);
    parent->addChild(sprite("e"), -1);
    // Children with negative z come first, then the parent, then the rest. The draw also sorts the
    // child list in place: that is why index 0 is "b" below, although "a" was added first.
    EXPECT_EQ(drawOrder(parent), (std::vector<std::string>{"b", "e", "parent", "d", "a", "c"}));
    // Raising a child moves it, but equal-z neighbours keep their order of arrival.
    parent->getChildren()[0]->setLocalZOrder(5);  // "b"
    EXPECT_EQ(drawOrder(parent), (std::vector<std::string>{"e", "parent", "d", "a", "c", "b"}));
}

// The child is itself visible and is still skipped, because the visit stops at its hidden parent.
// The root is a plain node and adds no quad of its own.
TEST_F(NodeDraw, HiddenNodeHidesItsSubtree) {
    Node* root = Node::create();
    Sprite* hidden = sprite("hidden");
    hidden->addChild(sprite("child"));
    hidden->setVisible(false);
    root->addChild(hidden);
    root->addChild(sprite("shown"));
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"shown"}));
}

TEST_F(NodeDraw, OpacityCascadesMultiplicatively) {
    Sprite* outer = sprite("outer");
    Sprite* inner = sprite("inner");
    Sprite* innermost = sprite("innermost");
    outer->addChild(inner);
    inner->addChild(innermost);
    outer->setOpacity(128);
    inner->setOpacity(128);
    drawOrder(outer);
    ASSERT_EQ(alphas.size(), 3u);
    EXPECT_EQ(alphas[0], 128);
    // Integer division: 16384 / 255 gives 64.
    EXPECT_EQ(alphas[1], 128 * 128 / 255);
    EXPECT_EQ(alphas[2], 128 * 128 / 255);  // innermost keeps 255 of its own
    // The displayed opacity includes the ancestors' share, while getOpacity() stays the node's own
    // value.
    EXPECT_EQ(innermost->getDisplayedOpacity(), 128 * 128 / 255);
    EXPECT_EQ(innermost->getOpacity(), 255);
}

}  // namespace
