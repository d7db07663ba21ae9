#include "game/app/GameApplication.h"

#include "engine/app/Director.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/Audio.h"
#include "engine/io/PreferenceFile.h"
#include "engine/scene/Scene.h"
#include "game/analytics/lmAnalysis.h"
#include "game/app/GameComposition.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/DesignFit.h"
#include "game/shell/Navigator.h"
#include "game/shell/Settings.h"

namespace {
const char* const kEffectsBeforeMusic[] = {"music/coin.mp3", "music/pop.mp3", "music/combo_3_01.mp3",
                                           "music/combo_3_02.mp3"};
const char* const kEffectsAfterMusic[] = {"music/fireworks_01.mp3", "music/fireworks_02.mp3",
                                          "music/fireworks_03.mp3", "music/readygo.mp3"};

void startAnalytics() {
    lmAnalysis* analytics = lmAnalysis::sharedlmAnalysis();
    lmAnalysis::lmConfig(Settings::instance().analytics());
    analytics->setLmIsdebug("false");
    analytics->setLmLogFlag(false);
    analytics->gameLanched();
}
}  // namespace

bool GameApplication::applicationDidFinishLaunching() {
    auto& director = eng::Director::instance();

    eng::Size frame = director.getFrameSize();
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

    // Every screen builds its armatures from this one registration.
    eng::ArmatureDataManager::instance().addArmatureFileInfo("Scenes.png", "Scenes.plist", "Scenes.xml");
    composeGame();

    // Without a menu the game still runs, on an empty scene.
    if (!navigator().mainMenu()) director.runWithScene(eng::Scene::create());

    // The launch record is written and the upload sent once the menu is on screen: its
    // store write must not delay the first picture.
    director.runAfterNextDrawnFrame([] { startAnalytics(); });
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
    eng::Audio::instance().pauseBackgroundMusic();
    // A phone may end a background process without notice; keep the level, score and
    // board the player had, on the disk before the host gets control back.
    getViveRazeManager()->SaveDataToLocal();
    eng::PreferenceFile::instance().waitForWriter();
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
    // A player who switched the sound off keeps the quiet when the game comes back.
    if (getViveRazeManager()->getSoundEnable()) eng::Audio::instance().resumeBackgroundMusic();
}
