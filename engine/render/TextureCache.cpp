/*
 * Maps names to textures, holds a reference to each entry and hands out raw pointers. The calls
 * that create or load a texture look the name up first, so a second request gets the object
 * already held, whatever size it asks for. Pixels come at registration, from the image loader, or
 * later through the deferred loader. Removal lets the backend destroy its handle before the
 * reference goes.
 */
#include "engine/render/TextureCache.h"

#include "engine/app/Session.h"
#include "engine/core/Log.h"

namespace eng {

TextureCache& TextureCache::instance() { return Session::current().textures(); }

Texture* TextureCache::addTexture(const std::string& name, int width, int height, const uint8_t* rgba) {
    if (Texture* held = getTexture(name)) return held;
    if (width <= 0 || height <= 0) {
        logLine("TextureCache: refusing texture '%s' of size %dx%d", name.c_str(), width, height);
        return nullptr;
    }
    RefPtr<Texture> texture(new Texture);
    texture->release();  // the RefPtr holds the only reference now
    texture->width = width;
    texture->height = height;
    texture->name = name;
    texture->id = nextTextureId();
    // The upload comes before the map entry, so a failure leaves the name free and a later call
    // can try again.
    if (rgba && backend_ && !backend_->uploadTexture(*texture, rgba)) {
        logLine("TextureCache: upload of '%s' failed", name.c_str());
        return nullptr;
    }
    textures_[name] = texture;
    return texture.get();
}

Texture* TextureCache::addDeferredTexture(const std::string& name, int width, int height) {
    // Checked here although addTexture checks too: otherwise a held texture that is already Ready
    // would be set back to Deferred below.
    if (Texture* held = getTexture(name)) return held;
    Texture* texture = addTexture(name, width, height);
    if (texture) texture->state = TextureState::Deferred;
    return texture;
}

void TextureCache::loadDeferred(const std::vector<Texture*>& textures) {
    if (deferredLoader_) {
        deferredLoader_(textures);
        return;
    }
    for (Texture* texture : textures) {
        logLine("TextureCache: no loader for the deferred texture '%s'", texture->name.c_str());
        texture->state = TextureState::Unavailable;
    }
}

Texture* TextureCache::addTexture(Texture* texture, const std::string& name) {
    if (!texture) return nullptr;
    // Ids start at 1, so 0 marks a texture not yet numbered; batching compares ids and could not
    // tell two zeros apart.
    if (texture->id == 0) texture->id = nextTextureId();
    if (texture->name.empty()) texture->name = name;
    textures_[name] = texture;
    return texture;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* held = getTexture(name)) return held;
    if (!loader_) {
        logLine("TextureCache: no image loader installed for '%s'", name.c_str());
        return nullptr;
    }
    // The loader writes the one log line saying why a file could not be had.
    Texture* loaded = loader_(name);
    if (!loaded) return nullptr;
    return addTexture(loaded, name);
}

Texture* TextureCache::getTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(const std::string& name) {
    auto it = textures_.find(name);
    if (it == textures_.end()) return;
    // The backend is told first, because erasing the entry may delete the texture.
    if (backend_ && it->second->handle) backend_->destroyTexture(*it->second);
    textures_.erase(it);
}

void TextureCache::removeAll() {
    for (auto& entry : textures_) {
        if (backend_ && entry.second->handle) backend_->destroyTexture(*entry.second);
    }
    textures_.clear();
}

// The visitor must not add or remove textures: that could invalidate this loop's iterator.
void TextureCache::forEachTexture(const std::function<void(Texture&)>& visit) const {
    for (const auto& entry : textures_) visit(*entry.second);
}

}  // namespace eng
