#pragma once
// Packs frames into pages with stb_rect_pack and writes the pages and their atlas plist.
#include "tools/artgen/AtlasPages.h"
#include "tools/artgen/Pictures.h"

#include <string>
#include <vector>

namespace artgen {

struct PackedRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest page: one page's decode, the hitch when a screen first needs it, stays short.
constexpr int kMaxPageWidth = 2048;
constexpr int kMaxPageHeight = 1024;

// Positions for every picture (same order) inside the smallest power-of-two page (at most
// kMaxPageWidth x kMaxPageHeight) that holds them all, with `padding` free pixels around
// each frame so filtering never bleeds.
std::vector<PackedRect> packRects(const std::vector<std::pair<int, int>>& sizes, int padding, int& pageW, int& pageH);

// Repeats a placed frame's outermost pixels into the `padding` around it, corners included,
// so a sampler that reads a little past the frame (filtering, a stretched middle strip)
// finds the frame's own edge instead of transparency.
void extrudeEdges(Image& page, const PackedRect& frame, int padding);

// Writes every page's picture and <outDir>/<baseName>.plist. Frames on a page other than the
// first carry its picture's name under "texture".
void writeAtlas(const std::vector<NamedImage>& frames, const std::vector<PageRecipe>& pages, const std::string& outDir,
                const std::string& baseName);

}  // namespace artgen
