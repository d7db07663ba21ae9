#include "game/menus/MenuDump.h"

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Scene.h"
#include "engine/scene/MenuItemToggle.h"
#include "game/menus/MainSceneLayer.h"
#include "game/menus/Rolllayer.h"
#include "game/menus/ScenePrompt.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/StateDump.h"

namespace {
Rolllayer* drawOn(eng::Node* menu) {
    for (eng::Node* child : menu->getChildren())
        if (auto* draw = dynamic_cast<Rolllayer*>(child))
            if (draw->isPopupOpen()) return draw;
    return nullptr;
}

}  // namespace

Json::Value menuSection() {
    // By tag: an award card for an ad sits on the scene above the menu.
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    auto* menu = scene ? dynamic_cast<MainSceneLayer*>(scene->getChildByTag(MainSceneLayer::kTag)) : nullptr;
    if (!menu) return Json::Value::null;
    Json::Value out(Json::objectValue);
    if (eng::MenuItemToggle* toggle = menu->getSoundToggle())
        out["soundPicture"] = toggle->getSelectedIndex() == 0 ? "on" : "off";
    eng::Armature* gift = menu->getNewGiftArmature();
    out["newGiftShown"] = gift != nullptr && gift->getOpacity() > 0;
    Json::Value colours(Json::arrayValue);
    for (int i = 0; i < 5; ++i) colours.append(menu->getMascotColours()[i]);
    out["mascotColours"] = colours;
    // The award card for an ad sits on the scene itself, above the menu.
    Json::Value cards(Json::arrayValue);
    for (eng::Node* child : scene->getChildren())
        if (dynamic_cast<ScenePrompt*>(child)) cards.append(StateDump::className(child));
    out["sceneCards"] = cards;
    if (Rolllayer* draw = drawOn(menu)) {
        Json::Value d(Json::objectValue);
        d["prize"] = draw->getPrize();
        d["spinning"] = draw->isSpinning();
        eng::Armature* slots = draw->getDrawArmature();
        d["movement"] = slots ? slots->getAnimation()->getCurrentMovementID() : std::string();
        d["price"] = draw->priceShown();
        // The shop and the award card open over the draw as its own children.
        Json::Value over(Json::arrayValue);
        for (eng::Node* popup : openPopups(draw)) over.append(StateDump::className(popup));
        d["popups"] = over;
        out["draw"] = d;
    }
    return out;
}
