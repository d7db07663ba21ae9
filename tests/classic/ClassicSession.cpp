#include "tests/classic/ClassicSession.h"

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/app/GameNavigator.h"
#include "game/board/Tessel.h"
#include "game/classic/GameSceneLayer.h"
#include "game/progress/BoardSnapshot.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/RunnerHooks.h"

ShopStandIn* ShopStandIn::create() { return eng::createAutoreleased<ShopStandIn>(); }
bool ShopStandIn::init() {
    if (!eng::Layer::init()) return false;
    // The code is read once, here, so a later change to the key does not reach an open shop. -1
    // means that no opener was stored.
    itemLabel = UserDefaultEncrypt::sharedUserDefault()->getIntegerForKey("itemLabel", -1);
    return true;
}

MenuStandIn* MenuStandIn::create() { return eng::createAutoreleased<MenuStandIn>(); }

namespace {
// The game's own navigator, but the main menu and the shop are stand-ins that count their builds.
class StandInNavigator : public GameNavigator {
public:
    // The counters belong to the session and are held by reference, so a test sees each build at
    // once; the session has to outlive the navigator.
    StandInNavigator(int& menuBuilds, int& shopBuilds) : menuBuilds_(menuBuilds), shopBuilds_(shopBuilds) {}
    bool mainMenu() override {
        ++menuBuilds_;
        return showScene(sceneHolding(MenuStandIn::create()), "main menu");
    }
    eng::Layer* shop(eng::Node* parent, ShopOpener opener, int z) override {
        ++shopBuilds_;
        // As the game's shop is told who opened it.
        UserDefaultEncrypt::sharedUserDefault()->setIntegerForKey("itemLabel", openerCode(opener));
        // The opener's code must already be in the store, because init() reads it.
        ShopStandIn* shop = ShopStandIn::create();
        parent->addChild(shop, z);
        return shop;
    }

private:
    int& menuBuilds_;
    int& shopBuilds_;
};
}  // namespace

namespace boards {
// Popping the two 1s leaves a 2, a 3 and a 4, one piece of each colour, so no pair can form
// however they fall.
const std::vector<std::string> kOneMoveThenStuck = {
    "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
    "0000000000", "0000000000", "0300000000", "0200000000", "1140000000",
};
// Blocks of two by two, shifted one block per pair of rows so that equal colours never touch: 25
// groups of exactly four pieces, 20 pieces of each colour.
const std::vector<std::string> kRich = {
    "1122334455", "1122334455", "2233445511", "2233445511", "3344551122",
    "3344551122", "4455112233", "4455112233", "5511223344", "5511223344",
};
}  // namespace boards

void ClassicSession::saveBoard(const std::vector<std::string>& topRowFirst, int level, int score) {
    UserDefaultEncrypt* store = UserDefaultEncrypt::sharedUserDefault();
    storeBoardSnapshot(topRowFirst);
    store->setIntegerForKey("curlevel", level);
    store->setIntegerForKey("curScore", score);
    // The same value as the current score, so the resumed level starts with no points of its own
    // yet.
    store->setIntegerForKey("LevelStartScore", score);
    flushStore();
    // The progress manager reads the store afresh at boot.
    ViveRazeManager::destroyViveRazeManager();
}

void ClassicSession::boot(const std::string& language) {
    // The host's ad methods, so the tests can see when banners come and go.
    recordHostCalls({"showBannerAd", "hideBannerAd", "showAd", "loadAwardAd", "askAd"});
    launch(language);
    useNavigator(std::make_unique<StandInNavigator>(menuBuilds, shopBuilds));
    RunnerHooks::startClassic();
    frames(1);
    // Drops the sounds of the opening, so a test's first takeSounds() returns what the test itself
    // caused.
    takeSounds();
}

GameSceneLayer* ClassicSession::screen() const { return dynamic_cast<GameSceneLayer*>(currentScreen()); }

Tessel* ClassicSession::board() const { return screen() ? screen()->getBoard() : nullptr; }

std::vector<std::string> ClassicSession::popupNames() const { return popupsOver(currentScreen()); }

eng::Node* ClassicSession::topPopup() const {
    std::vector<eng::Node*> popups = openPopups(currentScreen());
    return popups.empty() ? nullptr : popups.back();
}

std::string ClassicSession::label(const std::string& role) const {
    eng::Label* l = screen() ? screen()->labelFor(role) : nullptr;
    // The placeholder tells a missing label apart from one that is there but empty.
    return l ? l->getString() : std::string("<none>");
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
    // The currency balance goes through setNumBombs; the free bombs are the separate count set on
    // the next line.
    progress->setNumBombs(currency);
    progress->setNumBombLeft(bombs);
    progress->setNumPaintLeft(paints);
    progress->setNumRefreshLeft(refreshes);
    progress->setNumLightningLeft(lightnings);
    // The screen re-reads the balance once a second.
    wait(1.05f);
}
