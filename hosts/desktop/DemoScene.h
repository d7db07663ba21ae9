#pragma once
// A scene that exercises the renderer without any game art: candies from a picture drawn in
// code, labels in both languages (when the language fonts exist), a particle burst on every
// tap and every second and a half, and the pop sound. `--demo` shows it.
namespace eng { class Scene; }

eng::Scene* createDemoScene();
