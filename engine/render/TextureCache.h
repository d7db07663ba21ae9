#pragma once
// Textures by name. Textures registered in code have a size and, headless, no pixels;
// image files come through a loader the renderer side installs (PNG decoding is not ours here).
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class TextureCache {
public:
    // Returns a texture for the file, autoreleased (the cache retains it), or null with one
    // log line of its own when the file is missing or unreadable. It may upload through
    // getBackend().
    using ImageLoader = std::function<Texture*(const std::string& name)>;
    // Brings deferred textures (atlas pages not drawn yet) to Ready, or to Unavailable with
    // one log line each; all of them are needed by the frame being drawn.
    using DeferredLoader = std::function<void(const std::vector<Texture*>& textures)>;

    static TextureCache& instance();

    // A texture of the given size. With pixels (RGBA8, premultiplied, width*height*4 bytes) and
    // a backend they are uploaded; without pixels nothing is uploaded. Re-adding a name
    // returns the texture already held.
    Texture* addTexture(const std::string& name, int width, int height, const uint8_t* rgba = nullptr);
    // Registers a texture made elsewhere under its name (or the given one); returns it.
    Texture* addTexture(Texture* texture, const std::string& name);
    // Held texture, or the loader's result; null with one log line when there is no loader
    // (the loader logs its own failures).
    Texture* addImage(const std::string& name);
    Texture* getTexture(const std::string& name) const;
    // A texture known by its size whose pixels come when it is first drawn (through the
    // deferred loader). Re-adding a name returns the texture already held.
    Texture* addDeferredTexture(const std::string& name, int width, int height);
    // Loads these deferred textures now. Without a loader they become Unavailable.
    void loadDeferred(const std::vector<Texture*>& textures);
    void removeTexture(const std::string& name);
    // Releases every texture (asking the backend to destroy its handle); keeps the loader.
    void removeAll();
    std::size_t size() const { return textures_.size(); }
    void forEachTexture(const std::function<void(Texture&)>& visit) const;

    void setImageLoader(ImageLoader loader) { loader_ = std::move(loader); }
    void setDeferredLoader(DeferredLoader loader) { deferredLoader_ = std::move(loader); }
    // The backend textures are uploaded to; the Director keeps it in step with its own.
    void setBackend(RenderBackend* backend) { backend_ = backend; }
    RenderBackend* getBackend() const { return backend_; }
    // Unique id for a texture made outside the cache (0 is never handed out).
    uint32_t nextTextureId() { return ++lastId_; }

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    ImageLoader loader_;
    DeferredLoader deferredLoader_;
    RenderBackend* backend_ = nullptr;
    uint32_t lastId_ = 0;
};

}  // namespace eng
