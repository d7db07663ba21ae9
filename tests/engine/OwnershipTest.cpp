// Removal while code of the removed node is still running must never free it mid-frame;
// these tests are meant to run under AddressSanitizer.
#include <functional>

#include "EngineFixture.h"
#include "engine/action/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

class Probe : public Node {
public:
    static Probe* create(bool* destroyed) {
        auto* p = createAutoreleased<Probe>();
        p->destroyed_ = destroyed;
        return p;
    }
    ~Probe() override {
        if (destroyed_) *destroyed_ = true;
    }
    void update(float) override {
        ++updates;
        if (onUpdate) onUpdate(this);
    }
    std::function<void(Probe*)> onUpdate;
    int updates = 0;

private:
    bool* destroyed_ = nullptr;
};

class Ownership : public EngineTest {
protected:
    // Members, not locals: nodes still on stage are destroyed by the teardown after the body.
    bool destroyed = false;
    bool oldSceneGone = false;
    Scene* stage() {
        Scene* scene = Scene::create();
        director().runWithScene(scene);
        frame();
        return scene;
    }
};

TEST_F(Ownership, ParentKeepsChildAliveAfterThePoolDrains) {
    Scene* scene = stage();
    scene->addChild(Probe::create(&destroyed));
    frame();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(Ownership, NodeRemovingItselfInUpdateLivesUntilFrameEnd) {
    bool aliveAfterRemoval = false;
    Scene* scene = stage();
    Probe* probe = Probe::create(&destroyed);
    scene->addChild(probe);
    probe->scheduleUpdate();
    frame();  // the creation reference is gone: only the parent holds the probe now
    ASSERT_EQ(probe->referenceCount(), 1);
    probe->onUpdate = [&](Probe* self) {
        self->removeFromParent();
        // Still ours to touch for the rest of the frame.
        aliveAfterRemoval = !destroyed && self->getParent() == nullptr;
        self->setPosition(1, 1);
    };
    frame();
    EXPECT_TRUE(aliveAfterRemoval);
    EXPECT_TRUE(destroyed);  // gone once the frame's pool drain ran
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Ownership, RemovedWithCleanupStopsActionsAndSchedules) {
    Scene* scene = stage();
    Probe* probe = Probe::create(&destroyed);
    probe->retain();  // keep it to look at afterwards
    scene->addChild(probe);
    probe->scheduleUpdate();
    int ticks = 0;
    probe->schedule([&](float) { ++ticks; }, 0.f, "tick");
    probe->runAction(MoveBy::create(1.f, {100, 0}));
    frame();
    EXPECT_EQ(ticks, 1);
    probe->removeFromParentAndCleanup(true);
    frames(3);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(probe->updates, 1);
    EXPECT_EQ(probe->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(probe->isScheduled("tick"));
    probe->release();
    EXPECT_TRUE(destroyed);
}

TEST_F(Ownership, RemovedWithoutCleanupPausesAndResumesOnReturn) {
    Scene* scene = stage();
    Probe* probe = Probe::create(nullptr);
    scene->addChild(probe);
    probe->runAction(MoveBy::create(1.f, {60, 0}));
    frames(6);
    probe->retain();
    scene->removeChild(probe, false);
    frames(30);
    EXPECT_NEAR(probe->getPositionX(), 6.f, 1e-3);
    EXPECT_EQ(probe->getNumberOfRunningActions(), 1u);
    scene->addChild(probe);
    probe->release();
    frames(6);
    EXPECT_NEAR(probe->getPositionX(), 12.f, 1e-3);
}

TEST_F(Ownership, SiblingRemovedByAnotherNodesUpdateIsNotUpdatedAgain) {
    Scene* scene = stage();
    Probe* first = Probe::create(nullptr);
    Probe* second = Probe::create(nullptr);
    scene->addChild(first);
    scene->addChild(second);
    first->scheduleUpdate();
    second->scheduleUpdate();
    frame();
    int secondUpdatesWhenRemoved = -1;
    bool removed = false;
    first->onUpdate = [&](Probe*) {
        if (removed) return;  // second is gone after this frame
        removed = true;
        secondUpdatesWhenRemoved = second->updates;
        second->removeFromParent();
    };
    second->onUpdate = [&](Probe*) { ADD_FAILURE() << "updated after removal with cleanup"; };
    frame();
    EXPECT_EQ(secondUpdatesWhenRemoved, 1);
    frame();
    EXPECT_EQ(first->updates, 3);
}

TEST_F(Ownership, RemoveSelfLetsTheSameMomentFinishThenStopsEverything) {
    int sameMoment = 0, later = 0, ticks = 0;
    Scene* scene = stage();
    Probe* probe = Probe::create(&destroyed);
    scene->addChild(probe);
    probe->schedule([&](float) { ++ticks; }, 0.f, "tick");
    probe->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(),
                                       CallFunc::create([&] { sameMoment += probe->getParent() == nullptr; }),
                                       DelayTime::create(0.1f), CallFunc::create([&] { ++later; })}));
    frames(3);
    EXPECT_FALSE(destroyed);
    frames(20);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(sameMoment, 1);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(ticks, 6);  // the removal comes in frame 6, after that frame's schedules
}

TEST_F(Ownership, NodeDestroyedWithPendingScheduleLeavesNothingBehind) {
    int ticks = 0;
    {
        Node* node = Node::create();
        node->schedule([&](float) { ++ticks; }, 0.f, "tick");
        node->runAction(MoveBy::create(1.f, {1, 0}));
        // Never added anywhere: the drain at the end of this frame frees it.
    }
    frames(3);
    EXPECT_EQ(ticks, 0);
}

TEST_F(Ownership, SceneReplacedFromItsOwnChildUpdateSurvivesTheFrame) {
    Scene* scene = stage();
    Probe* probe = Probe::create(nullptr);
    scene->addChild(probe);
    probe->scheduleUpdate();
    struct Marker : Node {
        bool* flag = nullptr;
        ~Marker() override { *flag = true; }
    };
    auto* marker = createAutoreleased<Marker>();
    marker->flag = &oldSceneGone;
    scene->addChild(marker);
    probe->onUpdate = [&](Probe*) { director().replaceScene(Scene::create()); };
    frame();
    EXPECT_FALSE(oldSceneGone);  // replacement waits for the next frame
    probe->onUpdate = nullptr;
    frame();
    EXPECT_TRUE(oldSceneGone);
}

}  // namespace

// A process that ends before its first frame end still frees what it autoreleased: the
// pool going away releases its share, as a drain would (else the leak checker reports
// every sprite frame a launch loaded).
class Tracked : public Ref {
public:
    explicit Tracked(bool* gone) : gone_(gone) {}
    ~Tracked() override { *gone_ = true; }

private:
    bool* gone_;
};

TEST(AutoreleasePoolEnd, APoolGoingAwayReleasesWhatItHolds) {
    bool kept = false, dropped = false;
    Tracked* alone = new Tracked(&dropped);
    Tracked* shared = new Tracked(&kept);
    RefPtr<Tracked> holder(shared);
    {
        AutoreleasePool pool;
        // The pool takes the creator's reference, as autorelease() does.
        pool.add(alone);
        pool.add(shared);
    }
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(kept) << "a reference held elsewhere keeps it";
}
