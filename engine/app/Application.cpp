/*
 * Keeps the most recently built application object and the current language code in process-wide
 * statics.
 */
#include "engine/app/Application.h"

namespace eng {

namespace {
std::string& languageCode() {
    static std::string code = "en";
    return code;
}
}  // namespace

Application* Application::instance_ = nullptr;

Application::Application() { instance_ = this; }

Application::~Application() {
    // A newer application may already hold the slot, so destroying an older one leaves it alone.
    if (instance_ == this) instance_ = nullptr;
}

Application* Application::instance() { return instance_; }

bool Application::run() { return applicationDidFinishLaunching(); }

std::string Application::getCurrentLanguage() { return languageCode(); }

void Application::setCurrentLanguage(const std::string& code) { languageCode() = code; }

}  // namespace eng
