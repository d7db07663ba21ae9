#pragma once
// Small readers for the built resources, written from the documented formats and kept apart
// from the engine's own loaders, so a fault in either side shows up as a mismatch.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace arttest {

std::string resourcePath(const std::string& name);  // below GR_BINARY_DIR/resources
bool fileExists(const std::string& path);
std::string readBytes(const std::string& path);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Atlas {
    std::map<std::string, Rect> frames;
    std::map<std::string, std::string> pageOf;  // frame -> its page's picture, beside the plist
    std::set<std::string> blank;                // frames marked as never drawn
    std::string texture;                        // the first page
    int width = 0, height = 0;                  // of the first page
    bool ok = false;
    std::set<std::string> pages() const;        // every page's picture, the first included
};
Atlas readAtlas(const std::string& path);

// A plist whose root dict maps keys to strings (the tips tables).
std::map<std::string, std::string> readStringTable(const std::string& path, bool* ok);
// A plist whose root dict maps keys to numbers, strings and flags (particle systems), as text.
std::map<std::string, std::string> readPlistValues(const std::string& path, bool* ok);

struct Font {
    int scaleW = 0, scaleH = 0, lineHeight = 0;
    std::string page;
    std::map<char32_t, Rect> chars;
    bool ok = false;
};
Font readFnt(const std::string& path);

struct PngSize {
    int width = 0, height = 0;
    bool ok = false;
};
PngSize readPngSize(const std::string& path);

struct Mp3Info {
    int frames = 0;
    int sampleRate = 0;
    double seconds = 0;
    bool ok = false;  // every byte belongs to a well-formed MPEG audio frame
};
Mp3Info readMp3(const std::string& path);

struct Bone {
    std::string name, parent;
    std::vector<std::pair<std::string, std::string>> displays;  // (type, name)
};
struct Armature {
    std::vector<Bone> bones;
    std::set<std::string> movements;
};
std::map<std::string, Armature> readArmatures(const std::string& path, bool* ok);

std::vector<char32_t> utf8CodePoints(const std::string& s);

}  // namespace arttest
