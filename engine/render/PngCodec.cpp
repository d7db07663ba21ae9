#include "engine/render/PngCodec.h"

#include <cstdlib>
#include <cstring>

#ifdef GR_HAVE_LIBPNG
#include <png.h>
#endif

namespace eng {

#ifdef GR_HAVE_LIBPNG

namespace {

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

bool pngDecoderTakes(const std::string& bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0) return false;
    // The chunks before the pixels say whether libpng would change the colours.
    std::size_t at = 8;
    while (at + 8 <= size) {
        const uint32_t length = bigEndian32(data + at);
        const char* type = reinterpret_cast<const char*>(data + at + 4);
        if (std::memcmp(type, "IDAT", 4) == 0) return true;
        if (std::memcmp(type, "IHDR", 4) == 0 && (length < 13 || at + 8 + 13 > size || data[at + 8 + 8] > 8))
            return false;  // 16-bit samples, or a header too short to read
        if (std::memcmp(type, "gAMA", 4) == 0 || std::memcmp(type, "iCCP", 4) == 0 ||
            std::memcmp(type, "cHRM", 4) == 0)
            return false;
        if (length > size - at - 8 || size - at - 8 - length < 4) return false;  // cut short
        at += 8 + std::size_t(length) + 4;
    }
    return false;
}

PngPixels decodePng(const std::string& bytes) {
    PngPixels out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        out.error = image.message;
        png_image_free(&image);
        return out;
    }
    // Far beyond any picture of the game, and beyond what a GPU takes as one texture: a damaged
    // header must not make it allocate gigabytes.
    constexpr png_uint_32 kMaxSide = 16384;
    if (image.width > kMaxSide || image.height > kMaxSide) {
        out.error = "too large";
        png_image_free(&image);
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    auto* rgba = static_cast<uint8_t*>(std::malloc(PNG_IMAGE_SIZE(image)));
    if (!rgba) {
        out.error = "out of memory";
        png_image_free(&image);
        return out;
    }
    if (!png_image_finish_read(&image, nullptr, rgba, 0, nullptr)) {
        out.error = image.message;
        std::free(rgba);
        png_image_free(&image);
        return out;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = rgba;
    return out;
}

bool pngEncoderWorks() { return true; }

bool encodePngFile(const std::string& path, int width, int height, const uint8_t* rgba, bool flipVertically,
                   std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // Screenshots are looked at and compared, never shipped: a bigger file written quickly.
    image.flags = PNG_IMAGE_FLAG_FAST;
    // A negative stride tells libpng the rows lie bottom row first.
    const png_int_32 stride = (flipVertically ? -1 : 1) * width * 4;
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba, stride, nullptr) != 0;
    if (!ok) error = image.message;
    png_image_free(&image);
    return ok;
}

#else  // without libpng (the browser build): the fallback decodes and writes every PNG

bool pngDecoderTakes(const std::string&) { return false; }

PngPixels decodePng(const std::string&) {
    PngPixels out;
    out.error = "no PNG decoder in this build";
    return out;
}

bool pngEncoderWorks() { return false; }

bool encodePngFile(const std::string&, int, int, const uint8_t*, bool, std::string& error) {
    error = "no PNG encoder in this build";
    return false;
}

#endif

}  // namespace eng
