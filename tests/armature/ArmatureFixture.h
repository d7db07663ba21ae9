/*
 * Gives each armature test a fresh engine session with a small atlas, parsed armature data and one
 * running scene. SetUp builds these in order, since the sprite frames need the texture and the
 * armatures need both the frames and the XML. Tests then create armatures by their names in the
 * XML, through onStage() when the Director should drive them, and step time with frame() and
 * frames(). The default step of 1/60 s is one movement frame at the file's frame rate of 60, so
 * frame counts in tests match key numbers.
 */
#pragma once
// A small armature file and its sprite frames, registered in code (no art needed), with
// a scene on stage so armatures can be updated by real frames.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/Session.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Ref.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "LogCapture.h"

// Tests depend on these numbers. In panel, btn spans x 30 to 70 and y 10 to 30, and the gem in
// slot spans x -65 to -55, so both lie inside bg and the rest box is exactly 200 × 100. The
// self_loop armature and the missing nope.png are deliberate: tests expect them to log and still
// build.
inline const char* kFixtureXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<armatures version="1" frameRate="60">
  <armature name="panel">
    <bone name="bg" z="0">
      <display type="frame" name="bg.png"/>
      <display type="frame" name="bg_2.png"/>
    </bone>
    <bone name="btn" parent="bg" z="1" x="50" y="20">
      <display type="frame" name="btn.png"/>
    </bone>
    <bone name="slot" parent="bg" z="-1" x="-60">
      <display type="armature" name="icon"/>
    </bone>
    <movement name="pop" duration="24" loop="false">
      <track bone="bg">
        <key frame="0" y="-100" opacity="0" ease="sineOut"/>
        <key frame="12" y="0" opacity="255" display="1"/>
        <key frame="24" y="0"/>
      </track>
    </movement>
    <movement name="blink" duration="10">
      <track bone="btn">
        <key frame="0" display="0"/>
        <key frame="5" display="-1"/>
        <key frame="8" display="0"/>
      </track>
    </movement>
    <movement name="spin" duration="10" loop="true">
      <track bone="btn">
        <key frame="0" rotation="0"/>
        <key frame="10" rotation="90"/>
      </track>
    </movement>
  </armature>
  <armature name="icon">
    <bone name="gem"><display type="frame" name="gem.png"/></bone>
    <movement name="shine" duration="6">
      <track bone="gem"><key frame="0" scaleX="1"/><key frame="6" scaleX="3"/></track>
    </movement>
  </armature>
  <armature name="self_loop">
    <bone name="b"><display type="armature" name="self_loop"/></bone>
  </armature>
  <armature name="missing_frame">
    <bone name="b"><display type="frame" name="nope.png"/></bone>
    <bone name="c" x="10"><display type="frame" name="gem.png"/></bone>
  </armature>
</armatures>
)";

class ArmatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A session of the test's own: the atlas, the armature data and the scene end with it.
        session_.emplace();
        // Only the size is given, no pixels. The rectangles below are stacked without overlap,
        // down to 180 + 30 = 210, and each has its own width, so a test can tell which display is
        // shown from its box.
        eng::Texture* texture = eng::TextureCache::instance().addTexture("fixture_atlas.png", 512, 512);
        addFrame(texture, "bg.png", {0, 0, 200, 100});
        addFrame(texture, "bg_2.png", {0, 100, 100, 50});
        addFrame(texture, "btn.png", {0, 150, 40, 20});
        addFrame(texture, "gem.png", {0, 170, 10, 10});
        // Not used by the XML: tests add it to a bone from code.
        addFrame(texture, "extra.png", {0, 180, 30, 30});
        ASSERT_TRUE(eng::ArmatureDataManager::instance().addArmatureXml(kFixtureXml, "fixture.xml"));
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        frame();  // puts the scene on stage
    }
    // Ends the session while the fixture still exists; scene and pointers taken from the caches
    // must not be used after this.
    void TearDown() override { session_.reset(); }

    static void addFrame(eng::Texture* texture, const std::string& name, eng::Rect rect) {
        eng::SpriteFrame* frame = eng::SpriteFrame::create(texture, rect);
        eng::SpriteFrameCache::instance().addSpriteFrame(frame, name);
    }
    eng::SpriteFrame* frameNamed(const std::string& name) {
        return eng::SpriteFrameCache::instance().getSpriteFrame(name);
    }

    static void frame(float dt = 1.f / 60.f) { eng::Director::instance().drawFrame(dt); }
    static void frames(int count, float dt = 1.f / 60.f) {
        for (int i = 0; i < count; ++i) frame(dt);
    }

    // An armature on stage, so the Director's frames drive it.
    eng::Armature* onStage(const std::string& name) {
        // An unknown name gives null. That is recorded as a failure, addChild is skipped, and the
        // caller gets the null back.
        eng::Armature* armature = eng::Armature::create(name);
        EXPECT_NE(armature, nullptr);
        if (armature) scene->addChild(armature);
        return armature;
    }

    eng::Scene* scene = nullptr;
    std::optional<eng::Session> session_;
};

// The tolerance is absolute and applies to each of the four values alone; callers comparing
// against a sine pass a wider one.
inline void expectRectNear(const eng::Rect& actual, const eng::Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}
