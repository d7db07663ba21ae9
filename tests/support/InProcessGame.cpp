/*
 * Runs the game inside the test process, with a temporary data folder for each test. SetUp()
 * prepares the session and launch() starts it as a separate step, so a test can register host
 * methods in between. The test then drives it by frames, taps and named menu items, and reads back
 * popups, sounds and host calls. TearDown() shuts the game down before it removes the folder.
 */
#include "tests/support/InProcessGame.h"

#include <cstdlib>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/audio/Audio.h"
#include "engine/core/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "engine/scene/MenuFinder.h"
#include "engine/scene/Scene.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/Navigator.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/StateDump.h"

namespace {
std::string builtResources() { return std::string(GR_BINARY_DIR) + "/resources"; }

}  // namespace

InProcessGame::InProcessGame(const char* folderTag, float patienceSeconds)
    : folderTag_(folderTag), patience_(patienceSeconds) {}

void InProcessGame::useBuiltResources() { eng::FileUtils::instance().setResourceRoot(builtResources()); }

void InProcessGame::SetUp() {
    std::string pattern = std::string("/tmp/") + folderTag_ + "-XXXXXX";
    // mkdtemp writes the chosen name over the X's in pattern and returns a pointer into it, so the
    // name is copied to folder_ while pattern still lives.
    const char* made = mkdtemp(pattern.data());
    ASSERT_NE(made, nullptr);
    folder_ = made;

    // A game session of its own: whatever the test swaps in (host methods, a navigator) ends
    // with it.
    HostConfig config;
    config.dataDir = folder_;
    config.resourceDir = builtResources();
    config.clockEpoch = kClock;
    game_.prepare(config);
}

void InProcessGame::TearDown() {
    game_.shutdown();
    std::error_code ignored;
    // The error_code form does not throw, so a failed removal does not fail the test.
    std::filesystem::remove_all(folder_, ignored);
}

void InProcessGame::recordHostCalls(const std::vector<std::string>& voidMethods) {
    // "()V" is the JNI signature of a method that takes nothing and returns nothing.
    for (const std::string& method : voidMethods) recordHostCall(method, "()V", eng::HostValue::none());
}

void InProcessGame::recordHostCall(const std::string& method, const std::string& signature, eng::HostValue answer) {
    // The handler keeps copies of the name and the answer but points to this fixture, which must
    // outlive its registration. The arguments of the call are not recorded.
    eng::HostCalls::instance().registerStatic(PlatformInfo::hostClassPath(), method, signature,
                                              [this, method, answer](const std::vector<std::string>&) {
                                                  hostCalls.push_back(method);
                                                  return answer;
                                              });
}

void InProcessGame::launch(const std::string& language, eng::RenderBackend* renderer) {
    // The language is set first so that it already holds while the game launches.
    eng::Application::setCurrentLanguage(language);
    game_.launch(false, renderer);
}

void InProcessGame::flushStore() {
    UserDefaultEncrypt::sharedUserDefault()->flush();
    eng::PreferenceFile::instance().waitForWriter();
}

void InProcessGame::frames(int count) { game_.frames(count); }

// Sixty frames make a second, rounded to the nearest: 0.01 s is 0.6 frames and runs 1, 0.005 s is
// 0.3 and runs none.
void InProcessGame::wait(float seconds) { frames(static_cast<int>(seconds * 60.f + 0.5f)); }

void InProcessGame::tap(eng::Vec2 point) { game_.tap(point); }

void InProcessGame::tapCell(int row, int col) {
    eng::Vec2 centre;
    std::string problem;
    // A failed assertion leaves only this method, before the tap at an unset point; the calling
    // test goes on unless it checks for the failure.
    ASSERT_TRUE(RunnerHooks::boardCellCentre(row, col, centre, problem)) << problem;
    tap(centre);
}

void InProcessGame::press(const std::string& name) {
    std::string problem;
    ASSERT_TRUE(RunnerHooks::pressMenuItem(name, problem)) << problem;
}

bool InProcessGame::canPress(const std::string& name) const {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    // Looks the item up without pressing it; with no running scene the answer is false.
    return scene && !eng::findMenuItemsByName(scene, name).empty();
}

bool InProcessGame::back() { return eng::Director::instance().backKey(); }

std::vector<std::string> InProcessGame::popupsOver(eng::Node* parent) {
    std::vector<std::string> names;
    for (eng::Node* popup : openPopups(parent)) names.push_back(StateDump::className(popup));
    return names;
}

eng::RecordingAudioBackend* InProcessGame::audio() const {
    // Null when the backend is of another kind, which takeSounds() turns into an empty list.
    return dynamic_cast<eng::RecordingAudioBackend*>(eng::Audio::instance().backend());
}

std::vector<std::string> InProcessGame::takeSounds() {
    eng::RecordingAudioBackend* recording = audio();
    return recording ? recording->takeEffects() : std::vector<std::string>();
}

std::vector<std::string> InProcessGame::takeHostCalls() {
    std::vector<std::string> out;
    // The swap empties the record, so each take returns only the calls since the last one, and
    // hostCallCount() counts only those not yet taken.
    out.swap(hostCalls);
    return out;
}

int InProcessGame::hostCallCount(const std::string& method) const {
    int n = 0;
    for (const std::string& call : hostCalls) n += call == method;
    return n;
}
