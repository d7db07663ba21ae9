#pragma once
// A scene that exercises the renderer without any game art: candies from a picture drawn in
// code, labels in both languages (when the language fonts exist), a particle burst on every
// tap and every second and a half, and the pop sound. `--demo` shows it.
#include <memory>
#include <string>

namespace eng {
class Application;
class Scene;
}  // namespace eng

eng::Scene* createDemoScene();

// The game's armature `name` on the 640 × 960 design area, centred on the visible rectangle,
// playing its first movement (then each of the others in turn, on a tap); artists check
// their work with it. Pictures with words show in the language, as the screens show them.
// Null when the armature data has no such armature.
eng::Scene* createArmatureScene(const std::string& name, const std::string& languageCode);

// What runs in the window instead of the game for --demo (an empty armature name) and
// --armature NAME; it fails to launch when the armature data has no such armature.
std::unique_ptr<eng::Application> makeDemoApplication(std::string armature, std::string languageCode);
