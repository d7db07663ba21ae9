/*
 * Holds pixel buffers in a vector of slots, where a handle is the slot's index plus one. copy and
 * adopt both go through claim, which settles the handle and returns a slot to fill. find lends out
 * a pointer into that slot, and remove empties it and queues its handle for reuse.
 */
#include "engine/backends/soft/SoftTextureStore.h"

#include <utility>

namespace eng {

SoftTextureStore::Slot& SoftTextureStore::claim(uint32_t& handle) {
    if (handle > 0 && handle <= slots_.size() && slots_[handle - 1].used) {
        Slot& slot = slots_[handle - 1];
        // Both holders are emptied because find prefers adopted: a leftover picture would hide
        // pixels copied in later.
        slot.copied = {};
        slot.adopted.reset();
        return slot;
    }
    if (!free_.empty()) {
        handle = free_.back();
        free_.pop_back();
    } else {
        slots_.emplace_back();
        handle = static_cast<uint32_t>(slots_.size());
    }
    Slot& slot = slots_[handle - 1];
    slot.used = true;
    return slot;
}

uint32_t SoftTextureStore::copy(uint32_t handle, int width, int height, const uint8_t* rgba) {
    Slot& slot = claim(handle);
    slot.width = width;
    slot.height = height;
    // Widened before multiplying, so large dimensions do not overflow int.
    slot.copied.assign(rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return handle;
}

uint32_t SoftTextureStore::adopt(uint32_t handle, Image&& image) {
    Slot& slot = claim(handle);
    slot.width = image.width;
    slot.height = image.height;
    slot.adopted.emplace(std::move(image));
    return handle;
}

void SoftTextureStore::remove(uint32_t handle) {
    if (handle == 0 || handle > slots_.size() || !slots_[handle - 1].used) return;
    // The emptied slot keeps its place, so other handles still match their index.
    slots_[handle - 1] = Slot{};
    free_.push_back(handle);
}

SoftPicture SoftTextureStore::find(uint32_t handle) const {
    if (handle == 0 || handle > slots_.size() || !slots_[handle - 1].used) return {};
    const Slot& slot = slots_[handle - 1];
    const uint8_t* pixels = slot.adopted ? slot.adopted->pixels() : slot.copied.data();
    if (!pixels) return {};
    return {pixels, slot.width, slot.height};
}

}  // namespace eng
