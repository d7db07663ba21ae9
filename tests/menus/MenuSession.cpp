/*
 * Drives the in-process game from the main menu for the menu tests. A test first writes stored
 * values, then boots, which sets up the recording of host calls before launching; after that it
 * presses buttons and asks what is on screen. The lookups search the running scene afresh on every
 * call, so they follow the game as menus are replaced and popups close. Log lines gather from
 * SetUp until TearDown.
 */
#include "tests/menus/MenuSession.h"

#include <thread>

#include "engine/app/Director.h"
#include "engine/core/Log.h"
#include "engine/host/HostCalls.h"
#include "engine/scene/Scene.h"
#include "game/menus/Buylayer.h"
#include "game/menus/MainSceneLayer.h"
#include "game/menus/Rolllayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/Navigator.h"
#include "game/shell/ScreenRoles.h"

void MenuSession::SetUp() {
    InProcessGame::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // for here.
    if (HasFatalFailure()) return;
    eng::setLogToStderr(false);
    logListener_ = eng::addLogListener([this](const std::string& line) { logLines.push_back(line); });
}

void MenuSession::TearDown() {
    // The listener captures this fixture, so it must be gone before the fixture is.
    eng::removeLogListener(logListener_);
    InProcessGame::TearDown();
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
    flushStore();
}

void MenuSession::boot(const std::string& language) {
    // Recording starts before launch so that calls made while the first menu is being built are
    // counted too.
    recordHostCalls({"showBannerAd", "hideBannerAd", "showAd", "loadAwardAd", "showAwardAd", "askAd"});
    recordHostCall("mobileexitgame", "()Ljava/lang/String;", eng::HostValue::string(""));
    launch(language);
    frames(1);
}

void MenuSession::returnToMenu() {
    ASSERT_TRUE(navigator().mainMenu());
    frames(1);
}

void MenuSession::adSucceeds() {
    std::thread host([] { Java_com_lumora_gumdroprush_gumdroprush_successAwardAd(nullptr, nullptr); });
    // Joining means the host's call has returned before the test goes on.
    host.join();
}

void MenuSession::adFails() {
    std::thread host([] { Java_com_lumora_gumdroprush_gumdroprush_failureAwardAd(nullptr, nullptr); });
    host.join();
}

MainSceneLayer* MenuSession::menu() const {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    // Null whenever another screen is running, which is how tests see that the menu was left.
    return scene ? dynamic_cast<MainSceneLayer*>(scene->getChildByTag(MainSceneLayer::kTag)) : nullptr;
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

bool MenuSession::logged(const std::string& part) const {
    for (const std::string& line : logLines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

UserDefaultEncrypt* MenuSession::store() { return UserDefaultEncrypt::sharedUserDefault(); }

int MenuSession::currency() const { return getViveRazeManager()->getNumBombs(); }
