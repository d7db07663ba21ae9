/*
 * Supplies the destinations that go nowhere, keeps the session's navigator and puts built screens
 * on stage. Callers reach a destination through navigator(), which reads the current session's
 * slot; useNavigator swaps the object in it. sceneHolding and showScene chain: a null screen gives
 * a null scene, which showScene turns into a log line and false.
 */
#include "game/shell/Navigator.h"

#include "engine/app/Director.h"
#include "engine/app/Session.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {
bool unavailable(const char* destination) {
    eng::logLine("%s: not available in this build", destination);
    return false;
}

// The game session keeps the navigator it was given.
struct NavigatorSlot {
    // Starts as the base class, so navigator() can dereference it before another has been handed
    // over.
    std::unique_ptr<Navigator> navigator = std::make_unique<Navigator>();
};

std::unique_ptr<Navigator>& current() { return eng::Session::current().keep<NavigatorSlot>().navigator; }
}  // namespace

bool Navigator::mainMenu() { return unavailable("main menu"); }
bool Navigator::classic() { return unavailable("classic game"); }
bool Navigator::step() { return unavailable("step mode"); }
bool Navigator::time() { return unavailable("time mode"); }
bool Navigator::result(int) { return unavailable("result screen"); }
bool Navigator::nextLevel(eng::Node*) { return unavailable("next level"); }

eng::Node* Navigator::continueOffer(eng::Node*) {
    unavailable("continue offer");
    return nullptr;
}

bool Navigator::continuedLevel() { return unavailable("continued level"); }

eng::Layer* Navigator::shop(eng::Node*, ShopOpener opener, int) {
    eng::logLine("item shop: not available in this build (itemLabel %d)", openerCode(opener));
    return nullptr;
}

Navigator& navigator() { return *current(); }

void useNavigator(std::unique_ptr<Navigator> navigator) {
    // Null puts the base navigator back, so the slot is not left empty. The old navigator is
    // destroyed here, so a reference taken earlier from navigator() must not be used afterwards.
    current() = navigator ? std::move(navigator) : std::make_unique<Navigator>();
}

eng::Scene* sceneHolding(eng::Node* screen) {
    if (!screen) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    if (scene) scene->addChild(screen);
    return scene;
}

bool showScene(eng::Scene* scene, const char* what) {
    if (!scene) {
        eng::logLine("%s: could not be built", what);
        return false;
    }
    eng::Director::instance().replaceScene(scene);
    return true;
}
