// The one place the image codecs are compiled in.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/render/Image.h"

#include <climits>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {

void premultiplyAlpha(uint8_t* rgba, std::size_t pixelCount) {
    for (std::size_t i = 0; i < pixelCount; ++i) {
        uint8_t* p = rgba + i * 4;
        unsigned a = p[3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * a + 127) / 255);
    }
}

std::optional<Image> Image::decode(const std::string& bytes, const std::string& name) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        logLine("image '%s': empty or too large", name.c_str());
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        logLine("image '%s': cannot decode (%s)", name.c_str(), stbi_failure_reason());
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    image.rgba.assign(pixels, pixels + count * 4);
    stbi_image_free(pixels);
    premultiplyAlpha(image.rgba.data(), count);
    return image;
}

bool Image::writePng(const std::string& path, int width, int height, const uint8_t* rgba, bool flipVertically) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    stbi_flip_vertically_on_write(flipVertically ? 1 : 0);
    int ok = stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4);
    stbi_flip_vertically_on_write(0);
    if (!ok) logLine("image: cannot write PNG '%s'", path.c_str());
    return ok != 0;
}

}  // namespace eng
