#pragma once
// Straight-alpha RGBA pictures and the few operations artgen needs on them.
#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA, straight alpha, row 0 at the top

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}

    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    bool empty() const { return width == 0 || height == 0; }
};

// Copies `src` into `dst` with its top-left at (x, y), replacing the pixels (no blending).
void copyInto(Image& dst, const Image& src, int x, int y);
// Source-over blending of one straight-alpha pixel onto another.
void blendPixel(uint8_t* dst, const uint8_t* src);
// Draws `src` over `dst` with source-over blending.
void blendInto(Image& dst, const Image& src, int x, int y);
// Box-filtered downscale (or nearest upscale) to the given size.
Image resized(const Image& src, int w, int h);
void fill(Image& img, Rgba c);
// "#rrggbb", opaque; anything else stops the build naming `where`.
Rgba parseColour(const std::string& hex, const std::string& where);

// Writers fail loudly: a resource that cannot be written must stop the build.
// `effort` is the deflate effort (1 fast .. 9 small); pictures for people need no squeezing.
void writePng(const std::string& path, const Image& img, int effort = 8);
void writeJpg(const std::string& path, const Image& img, int quality);
Image readImage(const std::string& path);

// Creates the parent folders of `path`.
void makeParentDirs(const std::string& path);
// Writes the file only when its bytes differ, so unchanged outputs keep their time stamps.
void writeFileIfChanged(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

[[noreturn]] void fail(const std::string& message);

}  // namespace artgen
