#include <cmath>

#include "ArmatureFixture.h"

using eng::Armature;
using eng::MovementEventType;

namespace {

struct Event {
    MovementEventType type;
    std::string movement;
    bool operator==(const Event& o) const { return type == o.type && movement == o.movement; }
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << eng::movementEventName(e.type) << ":" << e.movement;
}

// Records every event and the frame number it arrived in.
struct Recorder {
    std::vector<Event> events;
    std::vector<int> atFrame;
    int frameNumber = 0;
    void attach(Armature* armature) {
        armature->setMovementEventCallFunc([this](Armature*, MovementEventType type, const std::string& id) {
            events.push_back({type, id});
            atFrame.push_back(frameNumber);
        });
    }
};

}  // namespace

TEST_F(ArmatureTest, UnknownArmatureIsNullWithALogLine) {
    LogCapture log;
    EXPECT_EQ(Armature::create("ghost"), nullptr);
    EXPECT_TRUE(log.contains("armature \"ghost\" not found")) << log.all();
}

TEST_F(ArmatureTest, BonesFormTheTreeOfTheFile) {
    Armature* armature = Armature::create("panel");
    ASSERT_NE(armature, nullptr);
    eng::Bone* bg = armature->getBone("bg");
    eng::Bone* btn = armature->getBone("btn");
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->getParentBone(), bg);
    EXPECT_EQ(bg->getParentBone(), nullptr);
    EXPECT_EQ(bg->getChildBones().size(), 2u);
    EXPECT_EQ(armature->getBone("nothing"), nullptr);
    EXPECT_EQ(bg->getDisplayFrame(), frameNamed("bg.png"));
    ASSERT_NE(armature->getBone("slot")->getChildArmature(), nullptr);
    EXPECT_EQ(armature->getBone("slot")->getChildArmature()->getArmatureName(), "icon");
}

TEST_F(ArmatureTest, MissingFramesAndSelfContainingArmaturesLogAndStillBuild) {
    LogCapture log;
    Armature* missing = Armature::create("missing_frame");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(log.contains("armature \"missing_frame\" bone \"b\": sprite frame \"nope.png\" not found")) << log.all();
    EXPECT_EQ(missing->getBone("b")->getDisplayFrame(), nullptr);
    // The empty display has no size but still sits at the bone.
    eng::Rect box = missing->getBone("b")->getBoundingBox();
    EXPECT_FLOAT_EQ(box.size.width, 0.f);

    Armature* loop = Armature::create("self_loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(log.contains("would contain itself")) << log.all();
    EXPECT_EQ(loop->getBone("b")->getChildArmature(), nullptr);

    scene->addChild(missing);
    scene->addChild(loop);
    frame();  // drawing both must not trip over the holes
    EXPECT_EQ(eng::Director::instance().lastFrameStats().quads, 1);  // only bone "c"
}

TEST_F(ArmatureTest, OneShotSendsStartThenCompleteAndHoldsItsLastFrame) {
    Armature* armature = onStage("panel");
    Recorder recorder;
    recorder.attach(armature);
    armature->getAnimation()->play("pop");
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "pop");
    // Nothing is delivered until the frame's update.
    EXPECT_TRUE(recorder.events.empty());

    for (recorder.frameNumber = 1; recorder.frameNumber <= 30; ++recorder.frameNumber) frame();

    std::vector<Event> expected = {{MovementEventType::Start, "pop"}, {MovementEventType::Complete, "pop"}};
    EXPECT_EQ(recorder.events, expected);
    ASSERT_EQ(recorder.atFrame.size(), 2u);
    EXPECT_EQ(recorder.atFrame[0], 1);
    EXPECT_EQ(recorder.atFrame[1], 24);  // 24 frames at 60 fps
    EXPECT_TRUE(armature->getAnimation()->isComplete());
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "pop");
    EXPECT_FLOAT_EQ(armature->getBone("bg")->getPose().y, 0.f);
    EXPECT_FLOAT_EQ(armature->getBone("bg")->getPose().opacity, 255.f);
}

TEST_F(ArmatureTest, SpeedScaleStretchesTheMovementsTime) {
    struct Case {
        float speed;
        int completeAtFrame;
    } cases[] = {{1.f, 24}, {2.f, 12}, {0.5f, 48}, {0.4f, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Armature* armature = onStage("panel");
        Recorder recorder;
        recorder.attach(armature);
        armature->getAnimation()->setSpeedScale(c.speed);
        armature->getAnimation()->play("pop");
        for (recorder.frameNumber = 1; recorder.frameNumber <= 80; ++recorder.frameNumber) frame();
        ASSERT_EQ(recorder.events.size(), 2u);
        EXPECT_EQ(recorder.events[1].type, MovementEventType::Complete);
        EXPECT_EQ(recorder.atFrame[1], c.completeAtFrame);
        armature->removeFromParent();
    }
}

TEST_F(ArmatureTest, LoopingMovementWrapsWithLoopCompleteAndNeverCompletes) {
    Armature* armature = onStage("panel");
    Recorder recorder;
    recorder.attach(armature);
    armature->getAnimation()->play("spin");
    for (recorder.frameNumber = 1; recorder.frameNumber <= 25; ++recorder.frameNumber) frame();
    std::vector<Event> expected = {{MovementEventType::Start, "spin"},
                                   {MovementEventType::LoopComplete, "spin"},
                                   {MovementEventType::LoopComplete, "spin"}};
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(recorder.atFrame[1], 10);
    EXPECT_EQ(recorder.atFrame[2], 20);
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
    EXPECT_FALSE(armature->getAnimation()->isComplete());
    // Frame 25 is frame 5 of the third lap: half way from 0 to 90 degrees.
    EXPECT_NEAR(armature->getBone("btn")->getPose().rotation, 45.f, 0.01f);

    // The file says loop; the caller may still ask for one pass.
    recorder.events.clear();
    armature->getAnimation()->play("spin", 0);
    frames(15);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[1].type, MovementEventType::Complete);
}

TEST_F(ArmatureTest, ASettledMovementShowsItsRestingFrameAtTheNextUpdate) {
    // A one-shot one jumps to its last frame and completes there, with its usual events.
    Armature* armature = onStage("panel");
    Recorder recorder;
    recorder.attach(armature);
    armature->getAnimation()->play("pop");
    armature->getAnimation()->settle();
    recorder.frameNumber = 1;
    frame();
    std::vector<Event> expected = {{MovementEventType::Start, "pop"}, {MovementEventType::Complete, "pop"}};
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(recorder.atFrame, (std::vector<int>{1, 1}));
    EXPECT_TRUE(armature->getAnimation()->isComplete());
    EXPECT_FLOAT_EQ(armature->getBone("bg")->getPose().y, 0.f);
    EXPECT_FLOAT_EQ(armature->getBone("bg")->getPose().opacity, 255.f);

    // A looping one stands at its first frame, lap after lap, until another movement plays.
    recorder.events.clear();
    armature->getAnimation()->play("spin");
    armature->getAnimation()->settle();
    frames(25);
    EXPECT_EQ(recorder.events, (std::vector<Event>{{MovementEventType::Start, "spin"}}));
    EXPECT_FLOAT_EQ(armature->getAnimation()->getCurrentFrame(), 0.f);
    EXPECT_NEAR(armature->getBone("btn")->getPose().rotation, 0.f, 0.01f);
    armature->getAnimation()->play("spin");
    frames(5);
    EXPECT_NEAR(armature->getBone("btn")->getPose().rotation, 45.f, 0.01f);
}

TEST_F(ArmatureTest, PosesFollowTheEasedTweenAndStartOnlyAtTheNextUpdate) {
    Armature* armature = onStage("panel");
    eng::Bone* bg = armature->getBone("bg");
    armature->getAnimation()->play("pop");
    // play alone does not move the bones: boxes measured now still see the rest pose.
    EXPECT_FLOAT_EQ(bg->getPose().y, 0.f);

    frames(6);  // frame 6 of 12 on a sineOut key pair from y -100 / opacity 0
    const float eased = std::sin(3.14159265f / 4.f);
    EXPECT_NEAR(bg->getPose().y, -100.f + 100.f * eased, 0.01f);
    EXPECT_NEAR(bg->getPose().opacity, 255.f * eased, 0.01f);
    // A bone without a track holds its rest values.
    EXPECT_FLOAT_EQ(armature->getBone("btn")->getPose().x, 50.f);

    frames(12);  // frame 18: between two keys with equal values
    EXPECT_FLOAT_EQ(bg->getPose().y, 0.f);
}

TEST_F(ArmatureTest, DisplaySwitchesAtItsKeyUnlessCodePinnedIt) {
    Armature* armature = onStage("panel");
    eng::Bone* bg = armature->getBone("bg");
    armature->getAnimation()->play("pop");
    frames(11);
    EXPECT_EQ(bg->getDisplayIndex(), 0);
    frame();
    EXPECT_EQ(bg->getDisplayIndex(), 1);
    EXPECT_EQ(bg->getDisplayFrame(), frameNamed("bg_2.png"));

    // Code may switch between keys; the key already passed does not fight it.
    bg->changeDisplayByIndex(0, false);
    frames(3);
    EXPECT_EQ(bg->getDisplayIndex(), 0);

    // Replaying reaches the key again and switches again...
    armature->getAnimation()->play("pop");
    frames(12);
    EXPECT_EQ(bg->getDisplayIndex(), 1);
    // ...unless the display was forced, as the screens do for language variants.
    bg->changeDisplayByIndex(0, true);
    armature->getAnimation()->play("pop");
    frames(24);
    EXPECT_EQ(bg->getDisplayIndex(), 0);
}

TEST_F(ArmatureTest, APinnedDisplayStillBlinksWithTheMovement) {
    Armature* armature = onStage("panel");
    eng::Bone* btn = armature->getBone("btn");
    btn->addDisplay(frameNamed("extra.png"), 1);
    btn->changeDisplayByIndex(1, true);  // say, the English face
    armature->getAnimation()->play("blink");
    struct Step {
        int frames;
        int display;
    } steps[] = {{1, 1}, {4, -1}, {3, 1}, {5, 1}};  // key 0 shows, 5 hides, 8 shows again
    for (const Step& s : steps) {
        frames(s.frames);
        EXPECT_EQ(btn->getDisplayIndex(), s.display);
    }
    // Released, the keys pick the display themselves again.
    btn->changeDisplayByIndex(1, false);
    armature->getAnimation()->play("blink");
    frame();
    EXPECT_EQ(btn->getDisplayIndex(), 0);
}

TEST_F(ArmatureTest, HandlersMayPlayAnotherMovementOrRemoveTheArmature) {
    Armature* armature = onStage("panel");
    std::vector<Event> events;
    armature->setMovementEventCallFunc([&](Armature* a, MovementEventType type, const std::string& id) {
        events.push_back({type, id});
        if (type == MovementEventType::Complete && id == "pop") a->getAnimation()->play("spin");
        if (type == MovementEventType::LoopComplete) {
            a->setMovementEventCallFunc(nullptr);  // replacing the running handler is fine
            a->removeFromParent();
        }
    });
    armature->getAnimation()->play("pop");
    frames(24);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "spin");
    frame();  // the new movement's start arrives with the next update
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], (Event{MovementEventType::Start, "spin"}));
    frames(12);  // loopComplete: handler removes the armature, which the frame end frees
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3].type, MovementEventType::LoopComplete);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    frames(2);  // no update reaches the removed armature (ASan would catch a stale one)
}

TEST_F(ArmatureTest, StopFreezesTheBonesAndUnknownMovementsAreLogged) {
    Armature* armature = onStage("panel");
    Recorder recorder;
    recorder.attach(armature);
    armature->getAnimation()->play("pop");
    frames(6);
    armature->getAnimation()->stop();
    float y = armature->getBone("bg")->getPose().y;
    frames(30);
    EXPECT_FLOAT_EQ(armature->getBone("bg")->getPose().y, y);
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "");
    EXPECT_EQ(recorder.events.size(), 1u);  // the start only

    LogCapture log;
    armature->getAnimation()->play("dance");
    EXPECT_TRUE(log.contains("armature \"panel\": no movement \"dance\"")) << log.all();
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "");
}

TEST_F(ArmatureTest, ChildArmaturesPlayInsideTheirBone) {
    Armature* armature = onStage("panel");
    Armature* icon = armature->getBone("slot")->getChildArmature();
    ASSERT_NE(icon, nullptr);
    std::vector<Event> events;
    icon->setMovementEventCallFunc(
        [&](Armature*, MovementEventType type, const std::string& id) { events.push_back({type, id}); });
    icon->getAnimation()->play("shine");
    frames(6);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, MovementEventType::Complete);
    EXPECT_FLOAT_EQ(icon->getBone("gem")->getPose().scaleX, 3.f);
}

TEST_F(ArmatureTest, OnlyAMovementStillPlayingKeepsTheFrameLoopAwake) {
    // The director sleeps through frames while every armature on stage is idle.
    auto& director = eng::Director::instance();
    director.setFrameSize(400, 400);
    Armature* armature = onStage("panel");
    // The first frame drew everything; the one after shows that nothing changes.
    frames(2);
    EXPECT_TRUE(armature->isUpdateIdle());
    EXPECT_GT(director.idleSeconds(), 1.0);
    armature->getAnimation()->play("spin");
    EXPECT_FALSE(armature->isUpdateIdle());  // its start event waits for the next update
    frames(30);
    EXPECT_FALSE(armature->isUpdateIdle());
    EXPECT_EQ(director.idleSeconds(), 0.0);
    armature->getAnimation()->pause();
    EXPECT_TRUE(armature->isUpdateIdle());
    armature->getAnimation()->resume();
    armature->getAnimation()->setSpeedScale(0.f);  // held on its frame
    EXPECT_TRUE(armature->isUpdateIdle());
    armature->getAnimation()->setSpeedScale(1.f);
    armature->getAnimation()->settle();  // motion turned down: posed on its first frame
    frame();
    EXPECT_TRUE(armature->isUpdateIdle());
    armature->getAnimation()->play("pop");
    frames(30);  // a one-shot, over after 24 frames
    EXPECT_TRUE(armature->isUpdateIdle());
    EXPECT_GT(director.idleSeconds(), 1.0);
}
