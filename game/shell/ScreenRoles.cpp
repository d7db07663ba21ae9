#include "game/shell/ScreenRoles.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

eng::Node* currentScreen() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().back();
}

std::vector<eng::Node*> openPopups(eng::Node* screen) {
    std::vector<eng::Node*> popups;
    if (!screen) return popups;
    for (eng::Node* child : screen->getChildren()) {
        auto* role = dynamic_cast<PopupRole*>(child);
        if (role && role->isPopupOpen()) popups.push_back(child);
    }
    // Children keep insertion order until the next draw sorts them; order as drawn.
    std::stable_sort(popups.begin(), popups.end(),
                     [](eng::Node* a, eng::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    return popups;
}

bool screenTakesTouches(eng::Layer* screen) { return screen && screen->isTouchEnabled(); }
