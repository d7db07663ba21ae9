#pragma once
// Packs frames into one texture with stb_rect_pack and writes the texture and its atlas plist.
#include "tools/artgen/Pictures.h"

#include <string>
#include <vector>

namespace artgen {

struct PackedRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Positions for every picture (same order) inside the smallest power-of-two page that holds
// them all, with `padding` free pixels around each frame so filtering never bleeds.
std::vector<PackedRect> packRects(const std::vector<std::pair<int, int>>& sizes, int padding, int& pageW, int& pageH);

// Repeats a placed frame's outermost pixels into the `padding` around it, corners included,
// so a sampler that reads a little past the frame (filtering, a stretched middle strip)
// finds the frame's own edge instead of transparency.
void extrudeEdges(Image& page, const PackedRect& frame, int padding);

// Writes <outDir>/<baseName>.png and <outDir>/<baseName>.plist.
void writeAtlas(const std::vector<NamedImage>& frames, const std::string& outDir, const std::string& baseName);

}  // namespace artgen
