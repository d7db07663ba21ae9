#pragma once
// Decoded pictures. Everything the renderer draws is premultiplied, so the decoder
// premultiplies once here instead of every shader doing it per pixel.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first, premultiplied

    // PNG or JPEG bytes; `name` is only for the log line on failure.
    static std::optional<Image> decode(const std::string& bytes, const std::string& name);
    // Writes straight RGBA8 rows (top row first unless flipVertically) as a PNG file.
    static bool writePng(const std::string& path, int width, int height, const uint8_t* rgba,
                         bool flipVertically = false);
};

// In place: rgb *= a / 255, rounded.
void premultiplyAlpha(uint8_t* rgba, std::size_t pixelCount);

}  // namespace eng
