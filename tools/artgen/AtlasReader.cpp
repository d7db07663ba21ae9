/*
 * Parses a plist into rectangles with page indexes, then decodes the pages and checks each
 * rectangle against its page. Indexes are handed out in order of first appearance, with the
 * metadata's picture as 0, and the pages are read in that same order, so an index fits both lists.
 * pixel and cut do no bounds checks of their own and rely on the one made at load.
 */
#include "tools/artgen/AtlasReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>

namespace artgen {

namespace {

// The value element after a <key> of a plist dict.
pugi::xml_node valueOf(pugi::xml_node dict, const char* key) {
    // A plist dict is a flat run of key, value, key, value, so the value is the sibling right
    // after its key. A missing key gives a null node, whose text reads as "", which lets lookups
    // be chained.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().get()) == key) return k.next_sibling();
    return {};
}

std::string folderOf(const std::string& path) {
    // Keeps the slash, so "zh/a.plist" gives "zh/" and a bare name gives "".
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

const uint8_t* AtlasPictures::pixel(const AtlasFrame& f, int x, int y) const {
    return pages[size_t(f.page)].at(f.x + x, f.y + y);
}

Image AtlasPictures::cut(const AtlasFrame& f) const {
    Image out(f.w, f.h);
    for (int j = 0; j < f.h; ++j)
        for (int i = 0; i < f.w; ++i) std::copy_n(pixel(f, i, j), 4, out.at(i, j));
    return out;
}

AtlasPictures readAtlasPictures(const std::string& resourceDir, const std::string& plist) {
    std::string path = resourceDir + "/" + plist;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) fail("cannot read atlas " + path);
    pugi::xml_node root = doc.child("plist").child("dict");
    std::string folder = resourceDir + "/" + folderOf(plist);
    std::vector<std::string> pageNames{valueOf(valueOf(root, "metadata"), "textureFileName").text().get()};
    AtlasPictures atlas;
    pugi::xml_node frames = valueOf(root, "frames");
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node dict = k.next_sibling("dict");
        AtlasFrame f;
        std::string rect = valueOf(dict, "frame").text().get();
        // "{{2,4},{30,40}}" gives x 2, y 4, w 30, h 40.
        if (std::sscanf(rect.c_str(), "{{%d,%d},{%d,%d}}", &f.x, &f.y, &f.w, &f.h) != 4)
            fail(path + ": bad frame " + rect);
        std::string page = valueOf(dict, "texture").text().get();
        if (page.empty()) page = pageNames.front();
        auto known = std::find(pageNames.begin(), pageNames.end(), page);
        // Must come before push_back, which can invalidate `known`. For a new name the result is
        // the old size, the slot that name is about to take.
        f.page = int(known - pageNames.begin());
        if (known == pageNames.end()) pageNames.push_back(page);
        atlas.frames[k.text().get()] = f;
    }
    for (const std::string& name : pageNames) atlas.pages.push_back(readImage(folder + name));
    for (const auto& [name, f] : atlas.frames) {
        const Image& page = atlas.pages[size_t(f.page)];
        if (f.x < 0 || f.y < 0 || f.w < 0 || f.h < 0 || f.x + f.w > page.width || f.y + f.h > page.height)
            fail(path + ": frame " + name + " lies outside its page " + pageNames[size_t(f.page)]);
    }
    return atlas;
}

}  // namespace artgen
