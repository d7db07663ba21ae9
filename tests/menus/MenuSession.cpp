#include "tests/menus/MenuSession.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/host/HostCalls.h"
#include "engine/io/PreferenceFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/MenuFinder.h"
#include "engine/scene/Scene.h"
#include "game/analytics/lmAnalysis.h"
#include "game/analytics/lmDataVector.h"
#include "game/board/ClassicScreenFactories.h"
#include "game/menus/Buylayer.h"
#include "game/menus/MainSceneLayer.h"
#include "game/menus/ModeScreens.h"
#include "game/menus/Rolllayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/HostSetup.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/ScreenFactories.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/StateDump.h"
#include "game/shell/VisibleRect.h"

namespace {
eng::NullRenderBackend nullRenderer;
constexpr float kFrame = 1.f / 60.f;

void purgeSingletons() {
    ViveRazeManager::destroyViveRazeManager();
    lmAnalysis::purgeSharedlmAnalysis();
    lmDataVector::purgeSharedlmDataVector();
    UserDefaultEncrypt::purgeSharedUserDefault();
    eng::PreferenceFile::purge();
}

void resetShared() {
    ClassicScreenFactories::instance().reset();
    ScreenFactories::instance().reset();
    ModeScreens::instance().reset();
    eng::HostCalls::instance().clearRegistry();
    VisibleRect::resetCacheForTests();
}
}  // namespace

void MenuSession::SetUp() {
    char pattern[] = "/tmp/menus-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    folder_ = made;
    eng::Director::reset();
    purgeSingletons();
    resetShared();

    HostConfig config;
    config.dataDir = folder_;
    config.resourceDir = std::string(GR_BINARY_DIR) + "/resources";
    config.clockEpoch = kClock;
    prepareHost(config);
    eng::installResourceLoaders();
    eng::setLogToStderr(false);
    logListener_ = eng::addLogListener([this](const std::string& line) { logLines.push_back(line); });
}

void MenuSession::TearDown() {
    eng::removeLogListener(logListener_);
    eng::Director::reset();
    eng::AutoreleasePool::instance().drain();
    app_.reset();
    resetShared();
    purgeSingletons();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void MenuSession::storeInt(const char* key, int value) {
    UserDefaultEncrypt::sharedUserDefault()->setIntegerForKey(key, value);
}

void MenuSession::storeBool(const char* key, bool value) {
    UserDefaultEncrypt::sharedUserDefault()->setBoolForKey(key, value);
}

void MenuSession::returningPlayer(int currency) {
    storeBool("isFirstTime", true);
    storeBool("popuphelp", false);
    storeInt("numBombs", currency);
    UserDefaultEncrypt::sharedUserDefault()->flush();
    eng::PreferenceFile::instance().waitForWriter();
}

void MenuSession::boot(const std::string& language) {
    language_ = language;
    eng::Application::setCurrentLanguage(language);
    eng::Director::instance().setRenderBackend(&nullRenderer);
    eng::Audio::instance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
    eng::Audio::instance().setEffectsVolume(1.f);
    const char* voids[] = {"showBannerAd", "hideBannerAd", "showAd", "loadAwardAd", "showAwardAd", "askAd"};
    for (const char* name : voids) {
        std::string method = name;
        eng::HostCalls::instance().registerStatic(PlatformInfo::hostClassPath(), method, "()V",
                                                  [this, method](const std::vector<std::string>&) {
                                                      hostCalls.push_back(method);
                                                      return eng::HostValue::none();
                                                  });
    }
    eng::HostCalls::instance().registerStatic(PlatformInfo::hostClassPath(), "mobileexitgame", "()Ljava/lang/String;",
                                              [this](const std::vector<std::string>&) {
                                                  hostCalls.push_back("mobileexitgame");
                                                  return eng::HostValue::string("");
                                              });
    app_ = std::make_unique<GameApplication>();
    app_->applicationDidFinishLaunching();
    frames(1);
}

void MenuSession::returnToMenu() {
    ASSERT_TRUE(replaceWithMainMenu());
    frames(1);
}

void MenuSession::frames(int count) {
    for (int i = 0; i < count; ++i) {
        eng::Director::instance().drawFrame(kFrame);
        eng::Clock::instance().advance(kFrame);
    }
}

void MenuSession::wait(float seconds) { frames(static_cast<int>(seconds * 60.f + 0.5f)); }

void MenuSession::tap(eng::Vec2 point) {
    eng::Director::instance().touchBegan(0, point);
    eng::Director::instance().touchEnded(0, point);
}

void MenuSession::press(const std::string& name) {
    std::string problem;
    ASSERT_TRUE(RunnerHooks::pressMenuItem(name, problem)) << problem;
}

bool MenuSession::canPress(const std::string& name) const {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    return scene && !eng::findMenuItemsByName(scene, name).empty();
}

bool MenuSession::back() { return eng::Director::instance().backKey(); }

void MenuSession::adSucceeds() {
    std::thread host([] { Java_com_lumora_gumdroprush_gumdroprush_successAwardAd(nullptr, nullptr); });
    host.join();
}

void MenuSession::adFails() {
    std::thread host([] { Java_com_lumora_gumdroprush_gumdroprush_failureAwardAd(nullptr, nullptr); });
    host.join();
}

MainSceneLayer* MenuSession::menu() const {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    return scene ? dynamic_cast<MainSceneLayer*>(scene->getChildByTag(MainSceneLayer::kTag)) : nullptr;
}

std::vector<std::string> MenuSession::popupsOver(eng::Node* parent) {
    std::vector<std::string> names;
    for (eng::Node* popup : openPopups(parent)) names.push_back(StateDump::className(popup));
    return names;
}

std::vector<std::string> MenuSession::popupNames() const { return popupsOver(menu()); }

Rolllayer* MenuSession::draw() const {
    if (!menu()) return nullptr;
    for (eng::Node* child : menu()->getChildren())
        if (auto* roll = dynamic_cast<Rolllayer*>(child))
            if (roll->isPopupOpen()) return roll;
    return nullptr;
}

Buylayer* MenuSession::shopOver(eng::Node* parent) const {
    if (!parent) return nullptr;
    for (eng::Node* child : parent->getChildren())
        if (auto* shop = dynamic_cast<Buylayer*>(child))
            if (shop->isPopupOpen()) return shop;
    return nullptr;
}

eng::RecordingAudioBackend* MenuSession::audio() const {
    return dynamic_cast<eng::RecordingAudioBackend*>(eng::Audio::instance().backend());
}

int MenuSession::hostCallCount(const std::string& method) const {
    int n = 0;
    for (const std::string& call : hostCalls) n += call == method;
    return n;
}

bool MenuSession::logged(const std::string& part) const {
    for (const std::string& line : logLines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

int MenuSession::currency() const { return getViveRazeManager()->getNumBombs(); }
