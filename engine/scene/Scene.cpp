/*
 * Makes a root node sized once, at init, to the Director's window.
 */
#include "engine/scene/Scene.h"

#include "engine/app/Director.h"

namespace eng {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

}  // namespace eng
