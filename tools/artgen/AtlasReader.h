#pragma once
// Reads a built atlas back (plist and every page picture) for the contact sheet and the
// previews, which draw frames the way the game cuts them out.
#include "tools/artgen/Image.h"

#include <map>
#include <string>
#include <vector>

namespace artgen {

struct AtlasFrame {
    int page = 0;  // index into AtlasPictures::pages
    int x = 0, y = 0, w = 0, h = 0;
};

struct AtlasPictures {
    std::vector<Image> pages;  // the first is the metadata's textureFileName
    std::map<std::string, AtlasFrame> frames;
    // The premultiplied RGBA of a frame's pixel (x, y from its top-left).
    const uint8_t* pixel(const AtlasFrame& f, int x, int y) const;
    Image cut(const AtlasFrame& f) const;
};

// `plist` is relative to `resourceDir`; a frame's own "texture" names its page beside it.
AtlasPictures readAtlasPictures(const std::string& resourceDir, const std::string& plist);

}  // namespace artgen
