#pragma once
// The size of a PNG picture from the first bytes of its file, without decoding it: an atlas
// page that is not drawn yet still needs its size for its frames' texture coordinates.
#include <optional>
#include <string>

namespace eng {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// From the file's signature and header chunk; nothing when the bytes are not a PNG header
// or give an empty or absurd size.
std::optional<PictureSize> pngSizeFromHeader(const std::string& firstBytes);
// Reads only those bytes of the file at `path`.
std::optional<PictureSize> readPngSize(const std::string& path);

}  // namespace eng
