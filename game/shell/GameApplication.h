#pragma once
// The application object the host creates once its drawing surface exists.
#include <functional>

#include "engine/app/Application.h"

namespace eng { class Scene; }

class GameApplication : public eng::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // What start-up runs as its first scene. The main menu registers itself here; until a
    // factory is set (or when it fails) the game starts on an empty scene.
    using SceneFactory = std::function<eng::Scene*()>;
    static void setFirstSceneFactory(SceneFactory factory);
};
