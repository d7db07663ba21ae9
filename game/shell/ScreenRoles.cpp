#include "game/shell/ScreenRoles.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {
bool isPopup(eng::Node* node) { return dynamic_cast<PopupRole*>(node) != nullptr; }

void addOpenPopups(eng::Node* parent, std::vector<eng::Node*>& out) {
    for (eng::Node* child : parent->getChildren()) {
        auto* role = dynamic_cast<PopupRole*>(child);
        if (role && role->isPopupOpen()) out.push_back(child);
    }
}
}  // namespace

// Some popups (the award card after an ad) sit on the scene itself, over the screen: the
// screen is the top-most child that is not a popup.
eng::Node* currentScreen() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return nullptr;
    const auto& children = scene->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (!isPopup(*it)) return *it;
    return nullptr;
}

std::vector<eng::Node*> openPopups(eng::Node* screen) {
    std::vector<eng::Node*> popups;
    if (!screen) return popups;
    addOpenPopups(screen, popups);
    // Children keep insertion order until the next draw sorts them; order as drawn.
    std::stable_sort(popups.begin(), popups.end(),
                     [](eng::Node* a, eng::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    // Popups on the scene lie over the screen and everything in it.
    eng::Node* scene = eng::Director::instance().getRunningScene();
    if (scene && screen->getParent() == scene) {
        std::vector<eng::Node*> onScene;
        addOpenPopups(scene, onScene);
        std::stable_sort(onScene.begin(), onScene.end(),
                         [](eng::Node* a, eng::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
        popups.insert(popups.end(), onScene.begin(), onScene.end());
    }
    return popups;
}

bool screenTakesTouches(eng::Layer* screen) { return screen && screen->isTouchEnabled(); }
