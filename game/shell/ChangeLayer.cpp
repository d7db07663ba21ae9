#include "game/shell/ChangeLayer.h"

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"

void changeLayer(eng::Node* oldLayer, eng::Node* newLayer) {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!oldLayer || !newLayer || !scene) return;
    // The old layer may be the caller's own screen, deep inside its update: removal only
    // drops the scene's reference; the frame's pool keeps it alive until the frame ends.
    scene->removeChild(oldLayer, true);
    scene->addChild(newLayer);
}
