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

#include <algorithm>
#include <climits>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/PngCodec.h"

namespace eng {

namespace {

// Works on pixels first up to, not including, last, so threads given disjoint ranges need no lock.
void premultiplyRange(uint8_t* rgba, std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
        uint8_t* p = rgba + i * 4;
        unsigned a = p[3];
        if (a == 255) continue;
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        // round(c * a / 255) without a division.
        for (int c = 0; c < 3; ++c) {
            // For c = 200 and a = 128, t is 25728; adding t >> 8 (100) gives 25828, and the final
            // shift gives 100, as 100.39 rounds to.
            unsigned t = p[c] * a + 128;
            p[c] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
        }
    }
}

}  // namespace

void Image::Free::operator()(uint8_t* p) const { stbi_image_free(p); }

void premultiplyAlpha(uint8_t* rgba, std::size_t pixelCount) {
    constexpr std::size_t kPerThread = 1u << 20;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without threads cannot start one.
    std::size_t threads = 1;
#else
    // hardware_concurrency() may return 0 when the count is unknown, hence the max with 1.
    std::size_t threads = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), 8);
#endif
    // Below 1048576 pixels this gives 1 and no thread is started; a 2048x2048 picture gets 5 at
    // most.
    threads = std::min(threads, pixelCount / kPerThread + 1);
    if (threads <= 1) {
        premultiplyRange(rgba, 0, pixelCount);
        return;
    }
    std::vector<std::thread> workers;
    // Rounded up so that no pixel is left over. With 4194304 pixels and 5 threads step is 838861,
    // and five steps reach one pixel too far, which the min() calls cut off.
    std::size_t step = (pixelCount + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t)
        workers.emplace_back(premultiplyRange, rgba, std::min(pixelCount, t * step), std::min(pixelCount, (t + 1) * step));
    // The calling thread takes the first range itself, then joins the others, so the whole buffer
    // is finished on return.
    premultiplyRange(rgba, 0, std::min(pixelCount, step));
    for (std::thread& w : workers) w.join();
}

// The image owns the buffer from here on, so the caller must not free it.
Image Image::adoptStraightRgba(int width, int height, uint8_t* mallocBuffer) {
    Image image;
    image.width = width;
    image.height = height;
    // stb_image allocates with malloc too, so every buffer is freed the same way.
    image.data_.reset(mallocBuffer);
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    premultiplyAlpha(mallocBuffer, pixels);
    image.opaque = true;
    // Premultiplying leaves alpha as it was, so scanning afterwards is fine; the loop stops at the
    // first pixel that is not opaque.
    for (std::size_t i = 0; i < pixels && image.opaque; ++i) image.opaque = mallocBuffer[i * 4 + 3] == 255;
    return image;
}

std::optional<Image> Image::decode(const std::string& bytes, const std::string& name) {
    // stb_image takes the length as an int, so anything longer than INT_MAX has to be turned away
    // before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        logLine("image '%s': empty or too large", name.c_str());
        return std::nullopt;
    }
    // Once pngDecoderTakes() accepts the bytes, a failure in decodePng() is final; stb_image is
    // not tried as a second choice.
    if (pngDecoderTakes(bytes)) {
        PngPixels png = decodePng(bytes);
        if (!png.rgba) {
            logLine("image '%s': cannot decode (%s)", name.c_str(), png.error.c_str());
            return std::nullopt;
        }
        return adoptStraightRgba(png.width, png.height, png.rgba);
    }
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so a JPEG arrives with
    // alpha 255 and the buffer fits adoptStraightRgba.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        logLine("image '%s': cannot decode (%s)", name.c_str(), stbi_failure_reason());
        return std::nullopt;
    }
    return adoptStraightRgba(w, h, pixels);
}

// Pixels are written as given. Those of an Image are premultiplied, so passing them here unchanged
// would darken translucent areas in the file.
bool Image::writePng(const std::string& path, int width, int height, const uint8_t* rgba, bool flipVertically) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    if (pngEncoderWorks()) {
        std::string error;
        const bool ok = encodePngFile(path, width, height, rgba, flipVertically, error);
        if (!ok) logLine("image: cannot write PNG '%s' (%s)", path.c_str(), error.c_str());
        return ok;
    }
    stbi_flip_vertically_on_write(flipVertically ? 1 : 0);
    int ok = stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4);
    // The flip is a global setting in stb_image_write, so it is put back to 0 after success and
    // failure alike; otherwise later writes through stb would inherit it.
    stbi_flip_vertically_on_write(0);
    if (!ok) logLine("image: cannot write PNG '%s'", path.c_str());
    return ok != 0;
}

}  // namespace eng
