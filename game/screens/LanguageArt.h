#pragma once
// Pictures with text come in a Chinese and an English version, and every round button is an
// "item_bomb" armature wearing one of seven faces.
#include <string>

#include "engine/core/Geometry.h"

namespace eng {
class Armature;
}

// Display 0 for Chinese, display 1 for every other language.
int languageDisplayIndex(const std::string& languageCode);

// Gives the bone its two language pictures and shows the one for the language. Missing
// armature or bone: nothing happens.
void addLanguageDisplays(eng::Armature* armature, const std::string& bone, const std::string& chineseFrame,
                         const std::string& otherFrame, const std::string& languageCode);

// The faces of the bone "btn_bomb", by index.
enum ButtonFace {
    kFaceBomb = 0,
    kFacePaint = 1,
    kFaceRefresh = 2,
    kFaceLightning = 3,
    kFaceSetup = 4,
    kFacePause = 5,
    kFaceClose = 6,
};
void applyButtonFaces(eng::Armature* itemArmature, int shownFace);

// An "item_bomb" armature over the box (scaled to it on each axis) showing the face, playing
// "appear1" at half speed. Null, with a log line from the engine, when the art is missing.
eng::Armature* makeFaceButtonArmature(const eng::Rect& box, int shownFace);
