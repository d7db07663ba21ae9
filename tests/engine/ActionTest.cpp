/*
 * Drives actions through whole engine frames and checks what they do to a node: its position,
 * scale, opacity and visibility, and how many actions still run. The fixture puts one node into a
 * running scene; a test gives it actions, moves time on with run() or frame(), then reads the
 * node. A table of cases covers single actions at their midpoint and end, and the tests after it
 * cover combining, pausing, tagging and stopping. The sine curves and the empty lists are checked
 * without the fixture.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/action/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        director().runWithScene(scene);
        // A scene given to runWithScene takes the stage only at the next frame. Without this one
        // the node would be added off stage, where actions do not advance.
        frame();
        node = Node::create();
        scene->addChild(node);
    }
    // Steps the whole engine in 1/100 s frames for the given time.
    void run(float seconds) {
        // Rounding guards against a product that lands just below a whole number, which a plain
        // cast would cut by one frame. 0.25 s gives 25 frames.
        int steps = int(std::lround(seconds * 100.f));
        frames(steps, 0.01f);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// The node starts at (10, 20), scale 1, opacity 255 and visible; each action runs 1 s.
struct ActionCase {
    const char* name;
    // Called inside the test, so the action is created after the fixture has set up the engine and
    // not when the case table is built.
    std::function<Action*()> make;
    std::function<void(Node*)> checkHalf;
    std::function<void(Node*)> checkEnd;
};

// The fixture already derives from a plain test class, so the parameter comes in through the
// interface class.
class ActionEndStates : public ActionTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionEndStates, MidpointAndEnd) {
    const ActionCase& c = GetParam();
    node->setPosition(10, 20);
    node->runAction(c.make());
    run(0.5f);
    c.checkHalf(node);
    // The action is still counted halfway, and must be gone in the frame that reaches its end.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    run(0.5f);
    c.checkEnd(node);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Nothing moves after the end.
    run(0.5f);
    c.checkEnd(node);
}

// These helpers return a checker with the expected values copied in, so it stays valid after the
// helper has returned and can be stored in the case table.
auto at = [](float x, float y) { return [=](Node* n) { expectNear(n->getPosition(), {x, y}); }; };
auto scaled = [](float sx, float sy) {
    return [=](Node* n) {
        EXPECT_NEAR(n->getScaleX(), sx, 1e-4);
        EXPECT_NEAR(n->getScaleY(), sy, 1e-4);
    };
};
// Opacity is compared with a tolerance of 1 because half of 255 is 127.5, which may be rounded
// either way.
auto opacity = [](int value) { return [=](Node* n) { EXPECT_NEAR(n->getOpacity(), value, 1); }; };

// The expected values follow from the start state. The single jump is halfway at x = 10 + 50 and y
// = 20 + 50. The two-hop jump is then at (20, 30), the middle of the straight line, with no height
// added. Per-axis scaling goes from 1 to 2 and from 1 to 0, so 1.5 and 0.5. The eased move has
// covered sin(45°), about 70.7 of its 100 units.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionEndStates,
    ::testing::Values(
        ActionCase{"MoveTo", [] { return MoveTo::create(1.f, {110, 220}); }, at(60, 120), at(110, 220)},
        ActionCase{"MoveBy", [] { return MoveBy::create(1.f, {-10, 100}); }, at(5, 70), at(0, 120)},
        // Halfway through a single jump is the top of the arc.
        ActionCase{"JumpBy", [] { return JumpBy::create(1.f, {100, 0}, 50.f, 1); }, at(60, 70), at(110, 20)},
        // Two jumps: halfway is the landing between them.
        ActionCase{"JumpToTwoHops", [] { return JumpTo::create(1.f, {30, 40}, 50.f, 2); }, at(20, 30), at(30, 40)},
        ActionCase{"ScaleTo", [] { return ScaleTo::create(1.f, 3.f); }, scaled(2, 2), scaled(3, 3)},
        ActionCase{"ScaleToPerAxis", [] { return ScaleTo::create(1.f, 2.f, 0.f); }, scaled(1.5f, 0.5f), scaled(2, 0)},
        ActionCase{"FadeOut", [] { return FadeOut::create(1.f); }, opacity(128), opacity(0)},
        ActionCase{"FadeTo", [] { return FadeTo::create(1.f, 55); }, opacity(155), opacity(55)},
        ActionCase{"DelayTime", [] { return DelayTime::create(1.f); }, at(10, 20), at(10, 20)},
        ActionCase{"EaseSineOutMove", [] { return EaseSineOut::create(MoveBy::create(1.f, {100, 0})); },
                   at(10 + 100 * std::sin(3.14159265f / 4), 20), at(110, 20)}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

TEST_F(ActionTest, ScaleByMultipliesTheStartingScale) {
    node->setScale(2.f);
    // The factor applies to the scale the node has at the start: 2 × 1.5 = 3.
    node->runAction(ScaleBy::create(1.f, 1.5f));
    run(1.f);
    EXPECT_NEAR(node->getScale(), 3.f, 1e-4);
}

TEST_F(ActionTest, FadeInFromZero) {
    node->setOpacity(0);
    node->runAction(FadeIn::create(0.5f));
    run(0.25f);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    run(0.25f);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTest, JumpReachesItsHeightAtEachHopTop) {
    node->setPosition(0, 0);
    // With no offset to travel, the node's y is the height of the arc alone.
    node->runAction(JumpBy::create(1.f, {0, 0}, 40.f, 2));
    float highest = 0.f;
    std::vector<float> heights;
    // Entry i is read after i + 1 frames of 0.01 s, so heights[24] belongs to t = 0.25.
    for (int i = 0; i < 100; ++i) {
        frame(0.01f);
        heights.push_back(node->getPositionY());
        highest = std::max(highest, node->getPositionY());
    }
    EXPECT_NEAR(highest, 40.f, 1e-3);
    EXPECT_NEAR(heights[24], 40.f, 1e-3);  // t = 0.25: top of the first hop
    EXPECT_NEAR(heights[74], 40.f, 1e-3);  // t = 0.75: top of the second
    EXPECT_NEAR(heights[49], 0.f, 1e-3);   // t = 0.5: landed in between
    EXPECT_NEAR(heights[99], 0.f, 1e-3);
}

TEST_F(ActionTest, BlinkTogglesEvenlyAndEndsAsItBegan) {
    // Both starting states are tried, since the blink has to end on the state it found and not
    // simply on visible.
    for (bool startVisible : {true, false}) {
        node->setVisible(startVisible);
        node->runAction(Blink::create(1.f, 4));
        int toggles = 0, shownFrames = 0;
        // The entry change is counted only if it comes after this first read, so either seven or
        // eight changes are accepted below.
        bool last = node->isVisible();
        // Stops one frame short of the full second, so that the frame which ends the blink and
        // restores the state is checked by itself.
        for (int i = 0; i < 99; ++i) {
            frame(0.01f);
            toggles += node->isVisible() != last;
            last = node->isVisible();
            shownFrames += node->isVisible();
        }
        // Four blinks: hidden/shown each, so seven changes inside plus the entry change.
        EXPECT_GE(toggles, 7) << startVisible;
        EXPECT_LE(toggles, 8) << startVisible;
        EXPECT_NEAR(shownFrames, 50, 2) << startVisible;
        frame(0.01f);
        EXPECT_EQ(node->isVisible(), startVisible);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, StoppedBlinkRestoresVisibility) {
    node->runAction(Blink::create(1.f, 1));
    // 0.2 s into a single one-second blink the node is in its hidden part. Stopping there must
    // bring it back, or it would stay invisible with no action left to show it.
    run(0.2f);
    EXPECT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

TEST(SineEasing, CurvesAtKeyPoints) {
    // An ease needs an action to wrap, and the delay only fills that place. Nothing is run here;
    // ease() is called directly with the progress t.
    auto* in = EaseSineIn::create(DelayTime::create(1.f));
    auto* out = EaseSineOut::create(DelayTime::create(1.f));
    auto* inOut = EaseSineInOut::create(DelayTime::create(1.f));
    struct Row { float t, in, out, inOut; };
    // The columns are 1 − cos(πt/2), sin(πt/2) and (1 − cos(πt))/2. At t = 0.5 they give 0.2929,
    // 0.7071 and 0.5.
    const Row rows[] = {
        {0.f, 0.f, 0.f, 0.f},
        {0.25f, 0.0761205f, 0.3826834f, 0.1464466f},
        {0.5f, 0.2928932f, 0.7071068f, 0.5f},
        {0.75f, 0.6173166f, 0.9238795f, 0.8535534f},
        {1.f, 1.f, 1.f, 1.f},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(in->ease(r.t), r.in, 1e-5) << r.t;
        EXPECT_NEAR(out->ease(r.t), r.out, 1e-5) << r.t;
        EXPECT_NEAR(inOut->ease(r.t), r.inOut, 1e-5) << r.t;
    }
    // No frame runs in this test to drain the pool, so it is done by hand.
    AutoreleasePool::instance().drain();
}

TEST_F(ActionTest, SequenceRunsInTurnAndFiresCallbacksOnceAtTheirTime) {
    std::vector<std::string> events;
    auto mark = [&](const char* what) { return CallFunc::create([&events, what] { events.push_back(what); }); };
    node->setPosition(0, 0);
    // The steps end at 0.5, 0.75 and 1.0 s, and each callback takes no time: "start" belongs to 0,
    // "moved" to 0.5, "waited" to 0.75 and "end" to 1.0.
    node->runAction(Sequence::create({mark("start"), MoveBy::create(0.5f, {50, 0}), mark("moved"),
                                      DelayTime::create(0.25f), mark("waited"), MoveBy::create(0.25f, {0, 10}),
                                      mark("end")}));
    run(0.25f);
    expectNear(node->getPosition(), {25, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    run(0.3f);  // 0.55 s: first move done, in the delay
    expectNear(node->getPosition(), {50, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"start", "moved"}));
    run(0.3f);  // 0.85 s: in the last move
    EXPECT_EQ(events, (std::vector<std::string>{"start", "moved", "waited"}));
    // The last move began at 0.75 s, so 0.10 of its 0.25 s has passed: 40% of 10 is 4.
    expectNear(node->getPosition(), {50, 4});
    run(0.5f);
    expectNear(node->getPosition(), {50, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"start", "moved", "waited", "end"}));
}

TEST_F(ActionTest, SequenceCompletesEveryStepEvenInOneLongFrame) {
    int calls = 0;
    node->setPosition(0, 0);
    node->runAction(Sequence::create({MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { ++calls; }),
                                      MoveBy::create(0.1f, {0, 10}), CallFunc::create([&] { ++calls; })}));
    // One 5 s frame covers the whole 0.2 s sequence. Each move must still be brought to its end
    // and each callback fired, or the node would stop short of (10, 10).
    frame(5.f);
    expectNear(node->getPosition(), {10, 10});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    int called = 0;
    node->setPosition(0, 0);
    node->runAction(Spawn::create({MoveBy::create(1.f, {100, 0}), ScaleTo::create(0.5f, 2.f),
                                   CallFunc::create([&] { ++called; })}));
    run(0.25f);
    expectNear(node->getPosition(), {25, 0});
    EXPECT_NEAR(node->getScale(), 1.5f, 1e-4);
    EXPECT_EQ(called, 1);
    // At 0.75 s the scaling is finished but the move is not, so the spawn still counts as one
    // running action.
    run(0.5f);
    EXPECT_NEAR(node->getScale(), 2.f, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    run(0.25f);
    expectNear(node->getPosition(), {100, 0});
    EXPECT_EQ(called, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsAnExactPeriod) {
    int rounds = 0;
    node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.3f), CallFunc::create([&] { ++rounds; })})));
    run(3.f);
    // Ten rounds of 0.3 s fill the 3 s. Time left over in a round has to carry into the next one,
    // or the count would fall behind.
    EXPECT_EQ(rounds, 10);
    frame(0.95f);  // one long frame spans three more rounds
    // 3.95 s have passed in all: round 13 ends at 3.9 s and round 14 would need 4.2 s.
    EXPECT_EQ(rounds, 13);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ActionOnNodeOffStageWaitsUntilItEnters) {
    RefPtr<Node> offstage = Node::create();  // held: the frames below drain the pool
    offstage->runAction(MoveBy::create(1.f, {100, 0}));
    run(0.5f);
    EXPECT_EQ(offstage->getPositionX(), 0.f);
    // The half second before this does not count. The move starts from zero progress here, so the
    // next half second brings it to 50 and not to 100.
    scene->addChild(offstage.get());
    run(0.5f);
    EXPECT_NEAR(offstage->getPositionX(), 50.f, 1e-3);
}

TEST_F(ActionTest, PausedNodeHoldsItsActions) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1.f, {100, 0}));
    run(0.25f);
    node->pauseSchedulerAndActions();
    // Longer than the 0.75 s the move has left, so it would finish here if the pause let any time
    // through.
    run(1.f);
    EXPECT_NEAR(node->getPositionX(), 25.f, 1e-3);
    node->resumeSchedulerAndActions();
    run(0.25f);
    EXPECT_NEAR(node->getPositionX(), 50.f, 1e-3);
}

TEST_F(ActionTest, TaggedActionCanBeFoundAndStopped) {
    // runAction hands back the action, which can be tagged while it is already running. The fade
    // gets no such tag and so survives the stop below.
    Action* move = node->runAction(MoveBy::create(1.f, {100, 0}));
    move->setTag(7);
    node->runAction(FadeOut::create(1.f));
    EXPECT_EQ(node->getActionByTag(7), move);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, CallbackStoppingAllActionsMidSequenceIsSafe) {
    int after = 0;
    // The callback removes the very sequence that is calling it. The sequence must then go no
    // further, so the second callback never runs. It first fires in a frame, after the repeating
    // move was added, so that one is removed too.
    node->runAction(Sequence::create({CallFunc::create([&] { node->stopAllActions(); }), CallFunc::create([&] { ++after; })}));
    node->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
    run(0.5f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST(SequenceFactory, RefusesAnEmptyList) {
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    // A list that holds nothing but null is refused just like an empty one.
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{nullptr}), nullptr);
    AutoreleasePool::instance().drain();
}

}  // namespace
