/*
 * Checks who hears a touch, and in what order, first on a bare dispatcher and then through the
 * Director with layers and a running scene. Delegates append one entry per call to a shared log,
 * so comparing the whole log shows both who was called and who was left out. In the first half
 * delegates are added by hand; in the second, layers are reached because they are enabled and on
 * stage, except in one test that registers a layer by hand. Calls for one finger are tied together
 * by the touch id.
 */
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

using Log = std::vector<std::string>;

// Writes "<name>:<phase>" for each call; claims touches when told to.
class Recorder : public TouchDelegate {
public:
    // The log is held by reference. It belongs to the fixture, so it outlives recorders that are
    // locals of a test body.
    Recorder(std::string name, Log& log, bool claims = true) : name_(std::move(name)), log_(log), claims_(claims) {}
    bool touchBegan(Touch* t) override {
        log_.push_back(name_ + ":began");
        last = *t;
        // Runs after the entry is logged and before the claim is returned, so a hook can change
        // the registrations while the dispatcher is still in the middle of this touch.
        if (onBegan) onBegan();
        return claims_;
    }
    void touchMoved(Touch* t) override {
        log_.push_back(name_ + ":moved");
        last = *t;
    }
    void touchEnded(Touch* t) override {
        log_.push_back(name_ + ":ended");
        last = *t;
    }
    void touchCancelled(Touch*) override { log_.push_back(name_ + ":cancelled"); }
    std::function<void()> onBegan;
    // A copy rather than the pointer, so positions can be compared after the touch has ended. A
    // cancel leaves it unchanged.
    Touch last;

private:
    std::string name_;
    Log& log_;
    bool claims_;
};

class Dispatch : public ::testing::Test {
protected:
    void tap(Vec2 at = {10, 10}, int id = 1) {
        d.touchBegan(id, at);
        d.touchEnded(id, at);
    }
    TouchDispatcher d;
    Log log;
};

// Ties go to the one added last: a popup opened over a screen must cover the screen's
// menu even when both sit at the default priority.
TEST_F(Dispatch, TargetedRunByPriorityLowerFirstAndLastAddedFirstOnTies) {
    // Added with priorities 10, 0, -128, 0, so neither the order of adding nor its reverse gives
    // the expected log. None of the four claims, which lets the touch travel the whole list.
    Recorder late("late", log, false), early("early", log, false), tieA("tieA", log, false), tieB("tieB", log, false);
    d.addTargetedDelegate(&late, 10, false);
    d.addTargetedDelegate(&tieA, 0, false);
    d.addTargetedDelegate(&early, -128, false);
    d.addTargetedDelegate(&tieB, 0, false);
    d.touchBegan(1, {0, 0});
    EXPECT_EQ(log, (Log{"early:began", "tieB:began", "tieA:began", "late:began"}));
}

TEST_F(Dispatch, ClaimingDelegateGetsTheRestOfItsTouchOthersDoNot) {
    Recorder claimer("claimer", log, true), passer("passer", log, false);
    d.addTargetedDelegate(&passer, -1, false);
    d.addTargetedDelegate(&claimer, 0, false);
    d.touchBegan(1, {1, 1});
    d.touchMoved(1, {5, 7});
    d.touchEnded(1, {6, 8});
    EXPECT_EQ(log, (Log{"passer:began", "claimer:began", "claimer:moved", "claimer:ended"}));
    // After the end, location is the end point, previous is the point of the move before it, and
    // start still holds where the touch began.
    expectNear(claimer.last.location, {6, 8});
    expectNear(claimer.last.previous, {5, 7});
    expectNear(claimer.last.start, {1, 1});
}

TEST_F(Dispatch, PopupOpenedLaterCoversAMenuAtTheSamePriority) {
    Recorder screenMenu("screenMenu", log, true), popup("popup", log, true);
    d.addTargetedDelegate(&screenMenu, -128, true);
    d.addTargetedDelegate(&popup, -128, true);
    tap();
    EXPECT_EQ(log, (Log{"popup:began", "popup:ended"}));
}

TEST_F(Dispatch, SwallowingHidesTheTouchFromEverythingAfter) {
    // The board would claim too and the layer is a standard delegate, so the log shows that
    // swallowing stops both later targeted delegates and standard ones.
    Recorder popup("popup", log, true), board("board", log, true), layer("layer", log);
    d.addTargetedDelegate(&board, 0, true);
    d.addTargetedDelegate(&popup, -128, true);
    d.addStandardDelegate(&layer);
    tap();
    EXPECT_EQ(log, (Log{"popup:began", "popup:ended"}));
}

TEST_F(Dispatch, NotSwallowedTouchReachesStandardDelegatesInAllPhases) {
    // The menu claims but is registered without swallowing, so the touch goes on. In each phase
    // the targeted delegate comes first, then the standard ones, last added first.
    Recorder menu("menu", log, true), first("first", log), second("second", log);
    d.addTargetedDelegate(&menu, -128, false);
    d.addStandardDelegate(&first);
    d.addStandardDelegate(&second);
    d.touchBegan(1, {0, 0});
    d.touchMoved(1, {1, 0});
    d.touchEnded(1, {2, 0});
    EXPECT_EQ(log, (Log{"menu:began", "second:began", "first:began", "menu:moved", "second:moved", "first:moved",
                        "menu:ended", "second:ended", "first:ended"}));
}

TEST_F(Dispatch, DeclinedBeganMeansNoMoreForThatTouchButTheNextTouchIsAsked) {
    // Registered as swallowing, yet it declines, so it gets neither the move nor the end of touch
    // 1. Being asked again for touch 2 shows that the refusal is kept per touch.
    Recorder picky("picky", log, false);
    d.addTargetedDelegate(&picky, 0, true);
    d.touchBegan(1, {0, 0});
    d.touchMoved(1, {1, 0});
    d.touchEnded(1, {1, 0});
    d.touchBegan(2, {0, 0});
    EXPECT_EQ(log, (Log{"picky:began", "picky:began"}));
}

TEST_F(Dispatch, PhasesOfUnknownTouchesAreIgnored) {
    // A standard delegate is used because it needs no claim to hear moves and ends; id 9 never
    // began, so even it must stay silent.
    Recorder r("r", log);
    d.addStandardDelegate(&r);
    d.touchMoved(9, {0, 0});
    d.touchEnded(9, {0, 0});
    EXPECT_TRUE(log.empty());
}

TEST_F(Dispatch, RemovingDuringDispatchSilencesAtOnceAndAddingWaitsForTheNextTouch) {
    Recorder closer("closer", log, false), victim("victim", log, false), newcomer("newcomer", log, false);
    closer.onBegan = [&] {
        // The victim sits at 1, right after the closer at 0, and would be asked next in this same
        // touch.
        d.removeDelegate(&victim);
        d.removeDelegate(&closer);
        // At -5 it sorts before the closer, but it is added in mid-dispatch, so it first hears
        // touch 2, where it is the only one left.
        d.addTargetedDelegate(&newcomer, -5, false);
    };
    d.addTargetedDelegate(&closer, 0, false);
    d.addTargetedDelegate(&victim, 1, false);
    d.touchBegan(1, {0, 0});
    EXPECT_EQ(log, (Log{"closer:began"}));
    log.clear();
    closer.onBegan = nullptr;
    d.touchBegan(2, {0, 0});
    EXPECT_EQ(log, (Log{"newcomer:began"}));
    EXPECT_FALSE(d.isRegistered(&victim));
}

TEST_F(Dispatch, RemoveAllDuringDispatchSilencesEveryoneIncludingQueuedAdds) {
    Recorder first("first", log, false), second("second", log, false), queued("queued", log, false),
        standard("standard", log, false);
    first.onBegan = [&] {
        // Still waiting to be added when everything is removed. If only the live lists were
        // cleared, it would turn up at touch 2.
        d.addTargetedDelegate(&queued, -1, false);
        d.removeAllDelegates();
    };
    d.addTargetedDelegate(&first, 0, false);
    d.addTargetedDelegate(&second, 1, false);
    d.addStandardDelegate(&standard);
    d.touchBegan(1, {0, 0});
    d.touchBegan(2, {0, 0});
    EXPECT_EQ(log, (Log{"first:began"}));
    EXPECT_FALSE(d.isRegistered(&queued));
}

TEST_F(Dispatch, TouchPointerStaysValidForTheWholeTouch) {
    struct Keeper : TouchDelegate {
        bool touchBegan(Touch* t) override {
            // Keeps the pointer from the first touch only; the second finger's began must not
            // replace it, or the comparison below would be against the wrong touch.
            if (!kept) kept = t;
            return true;
        }
        void touchMoved(Touch* t) override {
            if (t->getId() == 1) samePointer = samePointer && t == kept;
        }
        Touch* kept = nullptr;
        bool samePointer = true;
    } keeper;
    d.addTargetedDelegate(&keeper, 0, true);
    d.touchBegan(1, {0, 0});
    d.touchBegan(2, {50, 50});  // another finger must not disturb the first
    d.touchMoved(1, {3, 4});
    EXPECT_TRUE(keeper.samePointer);
    // No end is sent, so touch 1 is still active when the kept pointer is read. It moved from (0,
    // 0) to (3, 4), which makes the delta (3, 4) as well.
    expectNear(keeper.kept->getLocation(), {3, 4});
    expectNear(keeper.kept->getDelta(), {3, 4});
}

TEST_F(Dispatch, SetPriorityReorders) {
    Recorder a("a", log, false), b("b", log, false);
    d.addTargetedDelegate(&a, 0, false);
    d.addTargetedDelegate(&b, 1, false);
    // Takes the priority first and the delegate second, the reverse of the add call. Moving from 1
    // to -1 carries b past a, which stays at 0.
    d.setPriority(-1, &b);
    d.touchBegan(1, {0, 0});
    EXPECT_EQ(log, (Log{"b:began", "a:began"}));
}

// A popup that closes on touch-down must not leave the touch-up to the screen beneath:
// that would be a tap on the board the player never made.
TEST_F(Dispatch, TouchSwallowedAtBeganStaysHiddenAfterTheSwallowerLeaves) {
    Recorder popup("popup", log, true), screen("screen", log);
    // The popup unregisters inside its own began but still returns true afterwards, so the touch
    // counts as claimed and swallowed with nobody left to receive the rest.
    popup.onBegan = [&] { d.removeDelegate(&popup); };
    d.addTargetedDelegate(&popup, -128, true);
    d.addStandardDelegate(&screen);
    d.touchBegan(1, {0, 0});
    d.touchMoved(1, {1, 0});
    d.touchEnded(1, {1, 0});
    EXPECT_EQ(log, (Log{"popup:began"}));
    log.clear();
    tap();  // the next touch is the screen's again
    EXPECT_EQ(log, (Log{"screen:began", "screen:ended"}));
}

// Layers, the back key and the Director's entry points, with a running scene.
class TestLayer : public Layer {
public:
    // The result is autoreleased: unless it is given a parent or retained, it is gone after the
    // next frame. Name and log are set afterwards because the object is created without arguments.
    static TestLayer* make(const std::string& name, Log* log) {
        auto* layer = createAutoreleased<TestLayer>();
        layer->name = name;
        layer->log = log;
        return layer;
    }
    bool onTouchBegan(Touch*) override {
        log->push_back(name + ":began");
        return true;
    }
    void onTouchEnded(Touch*) override { log->push_back(name + ":ended"); }
    void onBackKey() override {
        log->push_back(name + ":back");
        if (closeOnBack) removeFromParent();
    }
    std::string name;
    Log* log = nullptr;
    bool closeOnBack = false;
};

class LayerInput : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        director().runWithScene(scene);
        frame();
    }
    void tap() {
        director().touchBegan(1, {5, 5});
        director().touchEnded(1, {5, 5});
    }
    Scene* scene = nullptr;
    Log log;
};

TEST_F(LayerInput, StandardLayerOnlyWhileOnStageAndVisible) {
    TestLayer* layer = TestLayer::make("screen", &log);
    layer->setTouchEnabled(true);
    tap();  // not on stage yet
    EXPECT_TRUE(log.empty());
    scene->addChild(layer);
    tap();
    EXPECT_EQ(log, (Log{"screen:began", "screen:ended"}));
    log.clear();
    scene->setVisible(false);  // hidden through an ancestor
    tap();
    EXPECT_TRUE(log.empty());
    scene->setVisible(true);
    // Without this extra reference, leaving the scene could free the layer while the test still
    // uses it.
    layer->retain();
    layer->removeFromParent();
    tap();
    EXPECT_TRUE(log.empty());
    layer->release();
}

TEST_F(LayerInput, PopupCatchAllSwallowsBeforeTheScreenSees) {
    TestLayer* screen = TestLayer::make("screen", &log);
    screen->setTouchEnabled(true);
    scene->addChild(screen);
    TestLayer* popup = TestLayer::make("popup", &log);
    popup->setTouchMode(TouchMode::OneByOne);
    // One step before -128, the priority used for menus here. The popup is also a child of the
    // screen layer, so its place in the tree alone does not keep touches from its parent.
    popup->setTouchPriority(-129);
    popup->setSwallowsTouches(true);
    popup->setTouchEnabled(true);
    screen->addChild(popup, 4);
    tap();
    EXPECT_EQ(log, (Log{"popup:began", "popup:ended"}));
    log.clear();
    popup->removeFromParent();  // leaving the stage unregisters it
    tap();
    EXPECT_EQ(log, (Log{"screen:began", "screen:ended"}));
}

TEST_F(LayerInput, HandRegisteredTargetedLayerIsForgottenWhenDestroyed) {
    {
        // Never added to a parent and never retained here, so the autorelease pool holds the
        // reference that keeps it alive. The closing brace ends only the raw pointer, not the
        // object.
        TestLayer* popup = TestLayer::make("popup", &log);
        director().getTouchDispatcher()->addTargetedDelegate(popup, -128, true);
        EXPECT_TRUE(director().getTouchDispatcher()->isTargeted(popup));
    }
    frame();  // the pool frees the popup; a dangling delegate would crash the tap under ASan
    tap();
    EXPECT_TRUE(log.empty());
}

TEST_F(LayerInput, BackKeyGoesToTheLastEnabledLayerOnStage) {
    TestLayer* menu = TestLayer::make("menu", &log);
    TestLayer* popup = TestLayer::make("popup", &log);
    TestLayer* offstage = TestLayer::make("offstage", &log);
    // Has no parent, so this reference keeps it alive. It has to exist for the test to show that
    // an enabled layer off stage is passed over.
    RefPtr<TestLayer> keep(offstage);
    menu->setKeypadEnabled(true);
    popup->setKeypadEnabled(true);
    offstage->setKeypadEnabled(true);
    popup->closeOnBack = true;
    scene->addChild(menu);
    menu->addChild(popup);
    EXPECT_TRUE(director().backKey());  // offstage was enabled last but is not running
    EXPECT_TRUE(director().backKey());  // popup closed itself; the menu is next
    EXPECT_EQ(log, (Log{"popup:back", "menu:back"}));
    // With the popup closed and the offstage layer not running, this leaves nobody to take the
    // key, and backKey reports that by returning false.
    menu->setKeypadEnabled(false);
    frame();
    EXPECT_FALSE(director().backKey());
}

}  // namespace
