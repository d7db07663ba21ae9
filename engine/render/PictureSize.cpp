#include "engine/render/PictureSize.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {

// Eight bytes of signature, then the header chunk: length, "IHDR", width, height.
constexpr std::size_t kHeaderBytes = 24;
// Longer than any side a GPU takes as a texture: a damaged header, not a picture.
constexpr uint32_t kLargestSide = 1u << 15;

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

std::optional<PictureSize> pngSizeFromHeader(const std::string& firstBytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (firstBytes.size() < kHeaderBytes) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(firstBytes.data());
    if (std::memcmp(p, kSignature, sizeof kSignature) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const uint32_t w = bigEndian32(p + 16), h = bigEndian32(p + 20);
    if (w == 0 || h == 0 || w > kLargestSide || h > kLargestSide) return std::nullopt;
    return PictureSize{int(w), int(h)};
}

std::optional<PictureSize> readPngSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string bytes(kHeaderBytes, '\0');
    bytes.resize(std::fread(bytes.data(), 1, kHeaderBytes, f));
    std::fclose(f);
    return pngSizeFromHeader(bytes);
}

}  // namespace eng
