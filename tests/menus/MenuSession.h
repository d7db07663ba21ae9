#pragma once
// The in-process game starting on the main menu. Records the log lines the tests look for.
#include <string>
#include <vector>

#include "tests/support/InProcessGame.h"

class MainSceneLayer;
class Rolllayer;
class Buylayer;
class UserDefaultEncrypt;
namespace eng {
class Node;
}  // namespace eng

class MenuSession : public InProcessGame {
protected:
    // Day number 739847 is the day of kClock.
    static constexpr int kToday = 739847;

    MenuSession() : InProcessGame("menus-test", 15.f) {}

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

    // The host answers a rewarded ad from a thread of its own.
    void adSucceeds();
    void adFails();

    MainSceneLayer* menu() const;
    std::vector<std::string> popupNames() const;
    Rolllayer* draw() const;
    Buylayer* shopOver(eng::Node* parent) const;
    bool logged(const std::string& part) const;

    int currency() const;
    static UserDefaultEncrypt* store();

    std::vector<std::string> logLines;

private:
    int logListener_ = 0;
};
