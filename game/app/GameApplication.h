#pragma once
// The application object the host creates once its drawing surface exists.
#include "engine/app/Application.h"

class GameApplication : public eng::Application {
public:
    // The frame's design size, the saved progress, the sounds, the art, the game put together
    // (game/app/GameComposition), then the main menu as the first scene.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
