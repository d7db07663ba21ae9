/*
 * Runs the game's start-up and its moves to and from the background. Launch goes in a fixed order:
 * screen fit, saved progress, sounds, shared armature data, the first scene, then analytics. Going
 * to the background stops the frames and music and saves progress; coming back restarts both
 * without reloading anything.
 */
#include "game/shell/GameApplication.h"

#include "engine/app/Director.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Scene.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/DesignFit.h"
#include "game/shell/GameStartup.h"

namespace {
// The static is built on the first call, so a factory can be registered even while other files'
// globals are still being initialised.
GameApplication::SceneFactory& firstSceneFactory() {
    static GameApplication::SceneFactory factory;
    return factory;
}

const char* const kEffectsBeforeMusic[] = {"music/coin.mp3", "music/pop.mp3", "music/combo_3_01.mp3",
                                           "music/combo_3_02.mp3"};
const char* const kEffectsAfterMusic[] = {"music/fireworks_01.mp3", "music/fireworks_02.mp3",
                                          "music/fireworks_03.mp3", "music/readygo.mp3"};
}  // namespace

void GameApplication::setFirstSceneFactory(SceneFactory factory) { firstSceneFactory() = std::move(factory); }

bool GameApplication::applicationDidFinishLaunching() {
    auto& director = eng::Director::instance();

    eng::Size frame = director.getFrameSize();
    // A 640 by 1280 frame gives a design size of about 853 by 1280; filling the frame without
    // borders then leaves 640 by 1280 visible, with the whole reference area inside.
    eng::Size design = designSizeForFrame(frame);
    director.setDesignResolutionSize(design.width, design.height, eng::ResolutionPolicy::NoBorder);
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    // First touch of the progress singleton: everything after this sees the saved values.
    getViveRazeManager()->LoadDataFromLocal();

    auto& audio = eng::Audio::instance();
    for (const char* effect : kEffectsBeforeMusic) audio.preloadEffect(effect);
    audio.preloadBackgroundMusic("music/music.mp3");
    for (const char* effect : kEffectsAfterMusic) audio.preloadEffect(effect);

    registerSharedArmatureData();

    // The first call only checks that a factory is set, since calling an empty std::function
    // throws; the second pair of brackets builds the scene.
    eng::Scene* first = firstSceneFactory() ? firstSceneFactory()() : nullptr;
    if (!first) first = eng::Scene::create();
    director.runWithScene(first);

    startAnalytics();
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
    eng::Audio::instance().pauseBackgroundMusic();
    // A phone may end a background process without notice; keep the level, score and
    // board the player had.
    getViveRazeManager()->SaveDataToLocal();
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
    eng::Audio::instance().resumeBackgroundMusic();
}
