#pragma once
// The real game booted in this process as the headless runner boots it (built resources,
// null renderer, recording audio, a virtual clock, 1/60 s frames), starting on the main
// menu. Records the host calls and log lines the tests look for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "game/shell/GameApplication.h"

class MainSceneLayer;
class Rolllayer;
class Buylayer;
namespace eng {
class Node;
class RecordingAudioBackend;
}  // namespace eng

class MenuSession : public ::testing::Test {
protected:
    // 2026-12-23 12:00 UTC, as the scenarios use; day number 739847.
    static constexpr double kClock = 1798027200.0;
    static constexpr int kToday = 739847;

    void SetUp() override;
    void TearDown() override;

    // Before boot: values in the encrypted store, as a player's earlier runs left them.
    void storeInt(const char* key, int value);
    void storeBool(const char* key, bool value);
    // A returning player: past the first run and past the first menu.
    void returningPlayer(int currency);

    void boot(const std::string& language = "en");
    // A new main menu replaces the running scene, as when a screen returns to it.
    void returnToMenu();

    void frames(int count);
    void wait(float seconds);
    template <typename Condition>
    bool waitFor(Condition condition, float seconds = 15.f) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            if (condition()) return true;
            frames(1);
        }
        return condition();
    }
    void tap(eng::Vec2 point);
    // Taps the top-most enabled item of that name (as the runner's `press` does).
    void press(const std::string& name);
    bool canPress(const std::string& name) const;
    bool back();
    // The host answers a rewarded ad from a thread of its own.
    void adSucceeds();
    void adFails();

    MainSceneLayer* menu() const;
    std::vector<std::string> popupNames() const;
    // Children of `parent` that are open popups, by class name.
    static std::vector<std::string> popupsOver(eng::Node* parent);
    Rolllayer* draw() const;
    Buylayer* shopOver(eng::Node* parent) const;
    eng::RecordingAudioBackend* audio() const;
    int hostCallCount(const std::string& method) const;
    bool logged(const std::string& part) const;

    int currency() const;

    std::vector<std::string> hostCalls;
    std::vector<std::string> logLines;

private:
    std::string folder_;
    std::unique_ptr<GameApplication> app_;
    int logListener_ = 0;
    std::string language_;
};
