#pragma once
// Decoded pictures. Everything the renderer draws is premultiplied, so the decoder
// premultiplies once here instead of every shader doing it per pixel.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace eng {

class Image {
public:
    int width = 0;
    int height = 0;
    bool opaque = false;  // every pixel's alpha is 255
    // width * height * 4 bytes, top row first, premultiplied.
    uint8_t* pixels() { return data_.get(); }
    const uint8_t* pixels() const { return data_.get(); }
    std::size_t byteSize() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4; }

    // PNG or JPEG bytes; `name` is only for the log line on failure. Safe on any thread.
    static std::optional<Image> decode(const std::string& bytes, const std::string& name);
    // Takes a buffer from malloc holding width * height * 4 bytes of straight (not
    // premultiplied) RGBA, top row first, decoded elsewhere (the browser's own decoder), and
    // premultiplies it as decode() does.
    static Image adoptStraightRgba(int width, int height, uint8_t* mallocBuffer);
    // Writes straight RGBA8 rows (top row first unless flipVertically) as a PNG file.
    static bool writePng(const std::string& path, int width, int height, const uint8_t* rgba,
                         bool flipVertically = false);

private:
    // The decoder's own buffer, kept as it is: copying a big atlas costs as much as a frame.
    struct Free {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, Free> data_;
};

// In place: rgb = round(rgb * a / 255). Big pictures are split over a few threads.
void premultiplyAlpha(uint8_t* rgba, std::size_t pixelCount);

}  // namespace eng
