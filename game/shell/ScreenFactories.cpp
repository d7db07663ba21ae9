/*
 * Opens the shop, the main menu and the classic screen through hooks held in one shared struct.
 * The helpers treat an unset hook and a hook that returns null alike: they log, return a failure
 * value and leave the running scene in place. Hooks must therefore be filled before a helper is
 * called.
 */
#include "game/shell/ScreenFactories.h"

#include "engine/app/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/progress/UserDefaultEncrypt.h"

ScreenFactories& ScreenFactories::instance() {
    static ScreenFactories factories;
    return factories;
}

// Assigning a fresh struct also clears hooks added to it later.
void ScreenFactories::reset() { *this = ScreenFactories{}; }

eng::Layer* openItemShop(eng::Node* parent, int itemLabel, int z) {
    // Must come before the factory call, or a shop reading the key while it is built would see the
    // previous opener's value.
    UserDefaultEncrypt::sharedUserDefault()->setIntegerForKey("itemLabel", itemLabel);
    const auto& factories = ScreenFactories::instance();
    eng::Layer* shop = factories.makeItemShop ? factories.makeItemShop() : nullptr;
    if (!shop || !parent) {
        eng::logLine("item shop: not available in this build (itemLabel %d)", itemLabel);
        return nullptr;
    }
    parent->addChild(shop, z);
    return shop;
}

eng::Scene* sceneHolding(eng::Node* screen) {
    if (!screen) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    if (scene) scene->addChild(screen);
    return scene;
}

bool replaceWithMainMenu() {
    const auto& factories = ScreenFactories::instance();
    eng::Scene* menu = factories.makeMainMenuScene ? factories.makeMainMenuScene() : nullptr;
    if (!menu) {
        eng::logLine("main menu: not available in this build");
        return false;
    }
    // Reached only once the new scene exists, so a failed build does not cost the player the
    // current one.
    eng::Director::instance().replaceScene(menu);
    return true;
}

eng::Scene* replaceWithClassicScreen() {
    const auto& factories = ScreenFactories::instance();
    eng::Scene* scene = factories.makeClassicScene ? factories.makeClassicScene() : nullptr;
    if (!scene) {
        eng::logLine("classic screen: could not be built");
        return nullptr;
    }
    eng::Director::instance().replaceScene(scene);
    return scene;
}
