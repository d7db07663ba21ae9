/*
 * Hands the application shell the builders for the menu screens and the state dump a function that
 * describes the running menu. The builders are stored as callables, so registering builds no
 * screen. The dump function looks up the current screen each time it is called, so no pointer to a
 * menu is kept here.
 */
#include "game/menus/MenuRegistration.h"

#include <json/json.h>

#include "engine/armature/Armature.h"
#include "engine/scene/MenuItemToggle.h"
#include "game/menus/Buylayer.h"
#include "game/menus/MainSceneLayer.h"
#include "game/menus/Rolllayer.h"
#include "game/shell/GameApplication.h"
#include "game/shell/ScreenFactories.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/StateDump.h"

namespace {
// A draw that was closed stays a child of the menu, so its type alone is not enough and closed
// ones are passed over. Null means no draw is open.
Rolllayer* drawOn(eng::Node* menu) {
    for (eng::Node* child : menu->getChildren())
        if (auto* draw = dynamic_cast<Rolllayer*>(child))
            if (draw->isPopupOpen()) return draw;
    return nullptr;
}

Json::Value menuSection() {
    auto* menu = dynamic_cast<MainSceneLayer*>(currentScreen());
    if (!menu) return Json::Value::null;
    Json::Value out(Json::objectValue);
    if (eng::MenuItemToggle* toggle = menu->getSoundToggle())
        out["soundPicture"] = toggle->getSelectedIndex() == 0 ? "on" : "off";
    eng::Armature* gift = menu->getNewGiftArmature();
    // An armature faded to opacity 0 still exists but counts as not shown.
    out["newGiftShown"] = gift != nullptr && gift->getOpacity() > 0;
    Json::Value colours(Json::arrayValue);
    for (int i = 0; i < 5; ++i) colours.append(menu->getMascotColours()[i]);
    out["mascotColours"] = colours;
    // Without an open draw the "draw" key is left out altogether.
    if (Rolllayer* draw = drawOn(menu)) {
        Json::Value d(Json::objectValue);
        d["prize"] = draw->getPrize();
        d["spinning"] = draw->isSpinning();
        eng::Armature* slots = draw->getDrawArmature();
        d["movement"] = slots ? slots->getAnimation()->getCurrentMovementID() : std::string();
        out["draw"] = d;
    }
    return out;
}
}  // namespace

void registerMenus() {
    GameApplication::setFirstSceneFactory([] { return MainSceneLayer::scene(); });
    ScreenFactories& factories = ScreenFactories::instance();
    factories.makeItemShop = []() -> eng::Layer* { return Buylayer::create(); };
    factories.makeMainMenuScene = [] { return MainSceneLayer::scene(); };
    StateDump::instance().addSection("menu", menuSection);
}
