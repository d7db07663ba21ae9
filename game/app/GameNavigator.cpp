#include "game/app/GameNavigator.h"

#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "game/classic/ClassicStart.h"
#include "game/classic/GameSceneLayer.h"
#include "game/classic/Gameoverlayer.h"
#include "game/menus/Buylayer.h"
#include "game/menus/MainSceneLayer.h"
#include "game/modes/ModeStart.h"
#include "game/modes/Resultlayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/shell/ChangeLayer.h"

bool GameNavigator::mainMenu() { return showScene(MainSceneLayer::scene(), "main menu"); }

bool GameNavigator::classic() { return startClassicGame(); }

bool GameNavigator::step() { return startStepGame(); }

bool GameNavigator::time() { return startTimeGame(); }

bool GameNavigator::result(int bestBefore) {
    return showScene(Resultlayer::scene(bestBefore < 0 ? Resultlayer::kBestUnknown : bestBefore), "result screen");
}

bool GameNavigator::nextLevel(eng::Node* finishedScreen) {
    GameSceneLayer* next = GameSceneLayer::create();
    if (!next || !finishedScreen) return false;
    // The old screen survives its removal until the frame ends, so the board may call this
    // from inside its own update.
    changeLayer(finishedScreen, next);
    return true;
}

eng::Node* GameNavigator::continueOffer(eng::Node* boardScreen) {
    Gameoverlayer* offer = boardScreen ? Gameoverlayer::create() : nullptr;
    if (offer) boardScreen->addChild(offer, 4);
    return offer;
}

bool GameNavigator::continuedLevel() { return Gameoverlayer::continueLevel(); }

eng::Layer* GameNavigator::shop(eng::Node* parent, ShopOpener opener, int z) {
    // The shop reads who opened it when it is built; written even when it cannot be.
    UserDefaultEncrypt::sharedUserDefault()->setIntegerForKey("itemLabel", openerCode(opener));
    Buylayer* shop = parent ? Buylayer::create() : nullptr;
    if (!shop) {
        eng::logLine("item shop: could not be built (itemLabel %d)", openerCode(opener));
        return nullptr;
    }
    parent->addChild(shop, z);
    return shop;
}
