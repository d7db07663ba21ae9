#pragma once
// PNG files through libpng where the build has it. It decodes straight into the one buffer the
// picture ends up in, where the fallback decoder first inflates the whole file into a second
// buffer of the same size: for the big atlas that is 16 MB less at the peak, and it is faster.
// Files libpng would colour-correct (a gamma or colour profile chunk, 16-bit samples) are left
// to the fallback, so every picture decodes to the same bytes whichever decoder ran.
// It also writes the screenshots: libpng's compressor, compiled optimised outside our build,
// is many times quicker than the fallback's, which in a debug or sanitizer build took most of
// the time of every screenshot.
#include <cstdint>
#include <string>

namespace eng {

struct PngPixels {
    int width = 0;
    int height = 0;
    uint8_t* rgba = nullptr;  // from malloc, straight RGBA, top row first; null on failure
    std::string error;        // why it failed, when it did
};

// False when these bytes are not a PNG this decoder takes (the fallback decodes them).
bool pngDecoderTakes(const std::string& bytes);
PngPixels decodePng(const std::string& bytes);

// True when this build writes PNG files through libpng.
bool pngEncoderWorks();
// Writes straight RGBA rows (top row first unless flipVertically) to `path`, favouring speed
// over size. False with `error` set when it cannot.
bool encodePngFile(const std::string& path, int width, int height, const uint8_t* rgba, bool flipVertically,
                   std::string& error);

}  // namespace eng
