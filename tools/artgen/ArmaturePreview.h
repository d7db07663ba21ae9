#pragma once
// Pictures of every armature in its settled pose on the 640 x 960 design area, placed by its
// origin convention, with the boxes the screens lay buttons over shown as tinted rectangles:
// the quickest way to see that a button sits where a thumb expects it.
#include "tools/artgen/Image.h"

#include <string>
#include <vector>

namespace artgen {

struct Preview {
    std::string name;  // "<armature>_zh" or "<armature>_en"
    Image image;       // 640 x 960
};

std::vector<Preview> renderArmaturePreviews(const std::string& resourceDir);

}  // namespace artgen
