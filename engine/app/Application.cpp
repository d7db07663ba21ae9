/*
 * Keeps track of the one live application object and passes the language code through to the
 * current session, which stores it.
 */
#include "engine/app/Application.h"

#include "engine/app/Session.h"

namespace eng {

Application* Application::instance_ = nullptr;

Application::Application() { instance_ = this; }

Application::~Application() {
    // A newer object may have registered since; then its pointer stays.
    if (instance_ == this) instance_ = nullptr;
}

Application* Application::instance() { return instance_; }

bool Application::run() { return applicationDidFinishLaunching(); }

std::string Application::getCurrentLanguage() { return Session::current().language; }

void Application::setCurrentLanguage(const std::string& code) { Session::current().language = code; }

}  // namespace eng
