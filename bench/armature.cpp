// Cost of armatures per frame: playback (every bone tracked, eased) and drawing through the
// null renderer, for a screen's worth of armatures and for a crowded one.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// One armature with `bones` bones in a chain of small trees, each moved by a looping track.
std::string armatureXml(int bones) {
    std::string xml = "<armatures frameRate=\"60\"><armature name=\"bench\">";
    for (int i = 0; i < bones; ++i) {
        std::string parent = i % 4 == 0 ? "" : std::string("b").append(std::to_string(i - 1));
        xml += "<bone name=\"b" + std::to_string(i) + "\" parent=\"" + parent + "\" z=\"" + std::to_string(i % 3) +
               "\" x=\"" + std::to_string(i * 3) + "\"><display name=\"piece.png\"/></bone>";
    }
    xml += "<movement name=\"idle\" duration=\"60\" loop=\"true\">";
    for (int i = 0; i < bones; ++i) {
        xml += "<track bone=\"b" + std::to_string(i) +
               "\"><key frame=\"0\" rotation=\"0\" ease=\"sineInOut\"/>"
               "<key frame=\"30\" rotation=\"20\" scaleX=\"1.2\" opacity=\"128\" ease=\"sineInOut\"/>"
               "<key frame=\"60\" rotation=\"0\" scaleX=\"1\" opacity=\"255\"/></track>";
    }
    xml += "</movement></armature></armatures>";
    return xml;
}

void BM_ArmatureFrame(benchmark::State& state) {
    const int armatures = static_cast<int>(state.range(0));
    const int bones = static_cast<int>(state.range(1));
    eng::setLogToStderr(false);
    eng::Director::reset();
    eng::Texture* texture = eng::TextureCache::instance().addTexture("bench.png", 256, 256);
    eng::SpriteFrameCache::instance().addSpriteFrame(eng::SpriteFrame::create(texture, {0, 0, 32, 32}), "piece.png");
    eng::ArmatureDataManager::instance().removeAll();
    eng::ArmatureDataManager::instance().addArmatureXml(armatureXml(bones), "bench.xml");
    eng::Scene* scene = eng::Scene::create();
    for (int i = 0; i < armatures; ++i) {
        eng::Armature* armature = eng::Armature::create("bench");
        armature->setPosition({float(i % 10) * 60.f, float(i / 10) * 60.f});
        armature->getAnimation()->play("idle");
        scene->addChild(armature);
    }
    auto& director = eng::Director::instance();
    director.runWithScene(scene);
    director.drawFrame(1.f / 60.f);
    for (auto _ : state) director.drawFrame(1.f / 60.f);
    state.counters["quads"] = director.lastFrameStats().quads;
    state.counters["drawCalls"] = director.lastFrameStats().drawCalls;
    eng::Director::reset();
    eng::ArmatureDataManager::instance().removeAll();
}

}  // namespace

// A classic screen has 10–11 armatures of up to ~30 bones; 100 is a stress case.
BENCHMARK(BM_ArmatureFrame)->Args({11, 30})->Args({100, 20})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
