#pragma once
// The CPU renderer's textures: pixels in main memory under a small number handle (what
// Texture::handle holds; 0 is none). A decoded picture is kept as it is, buffer and all, so
// a big atlas costs no second copy; raw pixels handed over by pointer are copied.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/Image.h"

namespace eng {

// What the rasteriser reads: RGBA8 premultiplied, top row first, width * 4 bytes a row.
struct SoftPicture {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

class SoftTextureStore {
public:
    // Both return the handle the pixels are under: `handle` itself when it already is one of
    // ours (a texture uploaded again), else a new one.
    uint32_t copy(uint32_t handle, int width, int height, const uint8_t* rgba);
    uint32_t adopt(uint32_t handle, Image&& image);
    void remove(uint32_t handle);
    // Empty (null pixels) for 0 or a handle that is not ours.
    SoftPicture find(uint32_t handle) const;
    std::size_t count() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        bool used = false;
        int width = 0, height = 0;
        std::vector<uint8_t> copied;
        std::optional<Image> adopted;
    };
    // Clears the slot `handle` names when it is ours, or takes a new one.
    Slot& claim(uint32_t& handle);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace eng
