#pragma once
// The picture recipes of art/pictures.json: SVG files, SVG templates filled from a palette,
// and text pictures drawn once in Chinese and once in English.
#include "tools/artgen/Image.h"

#include <string>
#include <vector>

namespace artgen {

struct NamedImage {
    std::string name;      // frame name, or a path below the resource folder for loose pictures
    Image image;
    std::string language;  // "zh" or "en" for a picture with words, empty for one without
};

// Every picture of one group ("stars", "Scenes", "loose", ...), in recipe order.
std::vector<NamedImage> buildPictureGroup(const std::string& artDir, const std::string& group);
// Only the names, without rendering: the armature checks need them.
std::vector<std::string> pictureNames(const std::string& artDir, const std::string& group);

// How tall the letters of one text picture stand: the cap height of its Latin lines or the
// height of an ideograph of its Chinese ones, in the picture's pixels, at the font size its
// lines got after being fitted to the picture.
struct TextHeight {
    std::string name;      // frame or loose picture name, as the game asks for it
    std::string language;  // "zh" or "en"
    double size = 0;       // font size its lines were set in
    double glyph = 0;
};
std::vector<TextHeight> textHeights(const std::string& artDir, const std::string& group);

// "sprites-tessel.png" -> "sprites-tessel_2.png": the English twin of a Chinese picture.
std::string englishName(const std::string& name);

}  // namespace artgen
