#pragma once
// The real game booted in this process as the headless runner boots it (built resources,
// null renderer, recording audio, a virtual clock, 1/60 s frames), with a data folder of
// its own. The classic and the menu fixtures build on it; each test starts from nothing and
// leaves nothing behind for the next one in the same process.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/host/HostCalls.h"
#include "hosts/headless/HeadlessGame.h"

namespace eng {
class Node;
class RecordingAudioBackend;
}  // namespace eng

class InProcessGame : public ::testing::Test {
public:
    // Points the resource root at this build's resources (for tests without a session).
    static void useBuiltResources();

protected:
    // 2026-12-23 12:00 UTC, as the scenarios use.
    static constexpr double kClock = 1798027200.0;

    // `folderTag` names the data folder under /tmp; `patienceSeconds` is how long waitFor
    // waits when a test names no time.
    InProcessGame(const char* folderTag, float patienceSeconds);

    // The host is ready after this (data folder, resources, clock), so a test can write the
    // store before the game starts.
    void SetUp() override;
    void TearDown() override;

    // Before launch: these static host methods answer and leave their name in hostCalls.
    void recordHostCalls(const std::vector<std::string>& voidMethods);
    void recordHostCall(const std::string& method, const std::string& signature, eng::HostValue answer);
    // Starts the application in that language; the first frame is the caller's to run.
    // `renderer` (not owned) draws instead of the null renderer.
    void launch(const std::string& language, eng::RenderBackend* renderer = nullptr);
    // Puts what the store holds on disk, where the game reads it at boot.
    static void flushStore();

    void frames(int count);
    void wait(float seconds);
    // The runtime the game runs in (resize, background, dump).
    GameRuntime& runtime() { return game_.runtime(); }
    // Runs frames until the condition holds or the time runs out; true when it held.
    template <typename Condition>
    bool waitFor(Condition condition) {
        return waitFor(condition, patience_);
    }
    template <typename Condition>
    bool waitFor(Condition condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            if (condition()) return true;
            frames(1);
        }
        return condition();
    }
    void tap(eng::Vec2 point);
    // Taps the centre of a board cell, row 0 at the bottom, as the runner's `cell` counts;
    // fails the test when no board is showing.
    void tapCell(int row, int col);
    // Taps the top-most enabled menu item of that name (as the runner's `press` does); fails
    // the test when there is none.
    void press(const std::string& name);
    bool canPress(const std::string& name) const;
    bool back();

    // Children of `parent` that are open popups, by class name.
    static std::vector<std::string> popupsOver(eng::Node* parent);
    eng::RecordingAudioBackend* audio() const;
    // Sound effects played since the last call.
    std::vector<std::string> takeSounds();
    // Host methods called since the last call.
    std::vector<std::string> takeHostCalls();
    int hostCallCount(const std::string& method) const;

    std::vector<std::string> hostCalls;

private:
    const char* folderTag_;
    float patience_;
    std::string folder_;
    // Prepared in SetUp and launched by the test, so a test can fill the store in between.
    HeadlessGame game_;
};
