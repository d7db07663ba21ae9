// The way every popup is built: wait for the panel's first movement to complete, then lay
// invisible buttons over its bone boxes. The box and the button must agree on coordinates,
// or taps land beside the buttons.
#include "ArmatureFixture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"

using eng::Armature;

TEST_F(ArmatureTest, ButtonsOverBoneBoxesTakeTapsWhereTheBoneIsDrawn) {
    // A popup layer moved off the origin and scaled, as a letterboxed or nested popup is.
    eng::Layer* popup = eng::Layer::create();
    popup->setPosition({40.f, 60.f});
    popup->setScale(0.5f);
    scene->addChild(popup);

    Armature* panel = eng::Armature::create("panel");
    ASSERT_NE(panel, nullptr);
    panel->setPosition({320.f, 480.f});
    panel->setScale(1.5f);
    popup->addChild(panel);

    int presses = 0;
    eng::Menu* menu = nullptr;
    panel->setMovementEventCallFunc([&](Armature* a, eng::MovementEventType type, const std::string& id) {
        if (type != eng::MovementEventType::Complete || id != "pop") return;
        eng::Rect box = a->getBoneBox("btn");
        auto* button = eng::MenuItemImage::create("gem.png", "gem.png", [&presses](eng::Ref*) { ++presses; });
        button->setPosition({box.midX(), box.midY()});
        button->setScaleX(box.size.width / button->getContentSize().width);
        button->setScaleY(box.size.height / button->getContentSize().height);
        menu = eng::Menu::create(button);
        menu->setPosition({0.f, 0.f});
        popup->addChild(menu);
    });
    panel->getAnimation()->play("pop");
    frames(24);
    ASSERT_NE(menu, nullptr);

    // btn (40 × 20 at bone (50, 20)) seen from the world: the panel's local space starts at
    // its box corner, 100 × 50 below and left of the bone origin; 0.5 × 1.5 is the scale.
    const float s = 0.75f;
    eng::Vec2 centre = panel->convertToWorldSpace({100.f + 50.f, 50.f + 20.f});
    struct Case {
        eng::Vec2 offset;
        bool hits;
    } cases[] = {
        {{0.f, 0.f}, true},
        {{19.f * s, 9.f * s}, true},
        {{-19.f * s, -9.f * s}, true},
        {{21.f * s, 0.f}, false},
        {{0.f, -11.f * s}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
        int before = presses;
        eng::Vec2 p = centre + c.offset;
        eng::Director::instance().touchBegan(1, p);
        eng::Director::instance().touchEnded(1, p);
        EXPECT_EQ(presses - before, c.hits ? 1 : 0);
    }
}

TEST_F(ArmatureTest, ArmatureTakenOffTheStageAndBackGoesOnPlaying) {
    Armature* armature = onStage("panel");
    armature->getAnimation()->play("spin");
    frames(2);
    float before = armature->getBone("btn")->getPose().rotation;
    armature->retain();
    armature->removeFromParentAndCleanup(true);
    frames(3);  // off stage: frozen
    EXPECT_FLOAT_EQ(armature->getBone("btn")->getPose().rotation, before);
    scene->addChild(armature);
    armature->release();
    frames(2);
    EXPECT_NEAR(armature->getBone("btn")->getPose().rotation, 36.f, 0.01f);  // frame 4 of 10

    armature->getAnimation()->pause();
    frames(3);
    EXPECT_NEAR(armature->getBone("btn")->getPose().rotation, 36.f, 0.01f);
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
    armature->getAnimation()->resume();
    frame();
    EXPECT_NEAR(armature->getBone("btn")->getPose().rotation, 45.f, 0.01f);
}
