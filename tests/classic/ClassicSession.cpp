#include "tests/classic/ClassicSession.h"

#include <cstdlib>
#include <filesystem>

#include "engine/app/Director.h"
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/host/HostCalls.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuFinder.h"
#include "engine/scene/Scene.h"
#include "game/analytics/lmAnalysis.h"
#include "game/analytics/lmDataVector.h"
#include "game/board/ClassicScreenFactories.h"
#include "game/board/Tessel.h"
#include "game/classic/GameSceneLayer.h"
#include "game/progress/BoardSnapshot.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/GameApplication.h"
#include "game/shell/HostSetup.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/ScreenFactories.h"
#include "game/shell/StateDump.h"
#include "game/shell/VisibleRect.h"

namespace {
eng::NullRenderBackend nullRenderer;
constexpr float kFrame = 1.f / 60.f;
// 2026-12-23 12:00 UTC, as the scenarios use.
constexpr double kClock = 1798027200.0;

void purgeSingletons() {
    ViveRazeManager::destroyViveRazeManager();
    lmAnalysis::purgeSharedlmAnalysis();
    lmDataVector::purgeSharedlmDataVector();
    UserDefaultEncrypt::purgeSharedUserDefault();
    eng::PreferenceFile::purge();
}
}  // namespace

ShopStandIn* ShopStandIn::create() { return eng::createAutoreleased<ShopStandIn>(); }
bool ShopStandIn::init() {
    if (!eng::Layer::init()) return false;
    itemLabel = UserDefaultEncrypt::sharedUserDefault()->getIntegerForKey("itemLabel", -1);
    return true;
}

MenuStandIn* MenuStandIn::create() { return eng::createAutoreleased<MenuStandIn>(); }

namespace boards {
const std::vector<std::string> kOneMoveThenStuck = {
    "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
    "0000000000", "0000000000", "0300000000", "0200000000", "1140000000",
};
const std::vector<std::string> kRich = {
    "1122334455", "1122334455", "2233445511", "2233445511", "3344551122",
    "3344551122", "4455112233", "4455112233", "5511223344", "5511223344",
};
}  // namespace boards

void ClassicSession::useBuiltResources() {
    eng::FileUtils::instance().setResourceRoot(std::string(GR_BINARY_DIR) + "/resources");
}

void ClassicSession::SetUp() {
    char pattern[] = "/tmp/classic-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    folder_ = made;
    eng::Director::reset();
    purgeSingletons();
    ClassicScreenFactories::instance().reset();
    ScreenFactories::instance().reset();
    eng::HostCalls::instance().clearRegistry();
    VisibleRect::resetCacheForTests();

    HostConfig config;
    config.dataDir = folder_;
    config.resourceDir = std::string(GR_BINARY_DIR) + "/resources";
    config.clockEpoch = kClock;
    prepareHost(config);
    eng::installResourceLoaders();
}

void ClassicSession::TearDown() {
    StateDump::instance().stopRecording();
    eng::Director::reset();
    eng::AutoreleasePool::instance().drain();
    app_.reset();
    ClassicScreenFactories::instance().reset();
    ScreenFactories::instance().reset();
    eng::HostCalls::instance().clearRegistry();
    purgeSingletons();
    VisibleRect::resetCacheForTests();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void ClassicSession::saveBoard(const std::vector<std::string>& topRowFirst, int level, int score) {
    UserDefaultEncrypt* store = UserDefaultEncrypt::sharedUserDefault();
    storeBoardSnapshot(topRowFirst);
    store->setIntegerForKey("curlevel", level);
    store->setIntegerForKey("curScore", score);
    store->setIntegerForKey("LevelStartScore", score);
    store->flush();
    eng::PreferenceFile::instance().waitForWriter();
    // The progress manager reads the store afresh at boot.
    ViveRazeManager::destroyViveRazeManager();
}

void ClassicSession::boot(const std::string& language) {
    eng::Application::setCurrentLanguage(language);
    eng::Director::instance().setRenderBackend(&nullRenderer);
    eng::Audio::instance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
    // The host's ad methods, so the tests can see when banners come and go.
    for (const char* name : {"showBannerAd", "hideBannerAd", "showAd", "loadAwardAd", "askAd"}) {
        std::string method = name;
        eng::HostCalls::instance().registerStatic(PlatformInfo::hostClassPath(), method, "()V",
                                                  [this, method](const std::vector<std::string>&) {
                                                      hostCalls.push_back(method);
                                                      return eng::HostValue::none();
                                                  });
    }
    app_ = std::make_unique<GameApplication>();
    app_->applicationDidFinishLaunching();
    ScreenFactories::instance().makeMainMenuScene = [this]() -> eng::Scene* {
        ++menuBuilds;
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(MenuStandIn::create());
        return scene;
    };
    ScreenFactories::instance().makeItemShop = [this]() -> eng::Layer* {
        ++shopBuilds;
        return ShopStandIn::create();
    };
    RunnerHooks::startClassic();
    frames(1);
    takeSounds();
}

void ClassicSession::frames(int count) {
    for (int i = 0; i < count; ++i) {
        eng::Director::instance().drawFrame(kFrame);
        eng::Clock::instance().advance(kFrame);
    }
}

void ClassicSession::wait(float seconds) { frames(static_cast<int>(seconds * 60.f + 0.5f)); }

void ClassicSession::tap(eng::Vec2 point) {
    eng::Director::instance().touchBegan(0, point);
    eng::Director::instance().touchEnded(0, point);
}

void ClassicSession::tapCell(int row, int col) {
    eng::Vec2 centre;
    std::string problem;
    ASSERT_TRUE(RunnerHooks::boardCellCentre(row, col, centre, problem)) << problem;
    tap(centre);
}

void ClassicSession::press(const std::string& name) {
    std::string problem;
    ASSERT_TRUE(RunnerHooks::pressMenuItem(name, problem)) << problem;
}

bool ClassicSession::canPress(const std::string& name) const {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    return scene && !eng::findMenuItemsByName(scene, name).empty();
}

bool ClassicSession::back() { return eng::Director::instance().backKey(); }

GameSceneLayer* ClassicSession::screen() const { return dynamic_cast<GameSceneLayer*>(currentScreen()); }

Tessel* ClassicSession::board() const { return screen() ? screen()->getBoard() : nullptr; }

std::vector<std::string> ClassicSession::popupNames() const {
    std::vector<std::string> names;
    for (eng::Node* popup : openPopups(currentScreen())) names.push_back(StateDump::className(popup));
    return names;
}

eng::Node* ClassicSession::topPopup() const {
    std::vector<eng::Node*> popups = openPopups(currentScreen());
    return popups.empty() ? nullptr : popups.back();
}

std::string ClassicSession::label(const std::string& role) const {
    eng::Label* l = screen() ? screen()->labelFor(role) : nullptr;
    return l ? l->getString() : std::string("<none>");
}

std::vector<std::string> ClassicSession::takeSounds() {
    auto* recording = dynamic_cast<eng::RecordingAudioBackend*>(eng::Audio::instance().backend());
    return recording ? recording->takeEffects() : std::vector<std::string>();
}

std::vector<std::string> ClassicSession::takeHostCalls() {
    std::vector<std::string> out;
    out.swap(hostCalls);
    return out;
}

bool ClassicSession::waitUntilPlayable(float seconds) {
    return waitFor(
        [this] {
            GameSceneLayer* s = screen();
            return s && s->getBoard() && s->isTouchEnabled();
        },
        seconds);
}

void ClassicSession::setItems(int currency, int bombs, int paints, int refreshes, int lightnings) {
    ViveRazeManager* progress = getViveRazeManager();
    progress->setNumBombs(currency);
    progress->setNumBombLeft(bombs);
    progress->setNumPaintLeft(paints);
    progress->setNumRefreshLeft(refreshes);
    progress->setNumLightningLeft(lightnings);
    // The screen re-reads the balance once a second.
    wait(1.05f);
}
