#pragma once
// The game's application object: the host creates one and calls these at start-up and when
// the app goes to the background or comes back.
#include <string>

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    // The one application alive, or null.
    static Application* instance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // Starts the game: calls applicationDidFinishLaunching; false when it failed.
    bool run();

    // The device language code ("zh", "en", ...) of the current session, set by the host;
    // "en" until then.
    static std::string getCurrentLanguage();
    static void setCurrentLanguage(const std::string& code);

private:
    static Application* instance_;
};

}  // namespace eng
