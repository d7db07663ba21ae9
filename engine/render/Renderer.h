#pragma once
// Nodes emit textured, coloured quads into a RenderQueue; the queue drops those wholly outside
// the frame, merges consecutive quads of one texture and blend mode into one batch and hands
// each batch to the backend (GLES2, the CPU renderer, or the null renderer that only counts),
// with what changed since the frame before, so a backend draws only that.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/FrameDamage.h"

namespace eng {

class DamageTracker;
class Image;

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// An RGB tint; white leaves a texture as it is.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Vertex {
    float x = 0.f, y = 0.f;  // design units, already through the node's world transform
    float u = 0.f, v = 0.f;  // texture coordinates 0..1
    Color4B color;           // premultiplied-alpha tint
};

// Corners: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

enum class BlendMode : uint8_t {
    Alpha = 0,     // premultiplied alpha (ONE, ONE_MINUS_SRC_ALPHA)
    Additive = 1,  // particles: (ONE, ONE) on premultiplied colours, so alpha scales what is added
};

// Whether a texture's pixels are with the backend. An atlas page beyond the first is known
// by its size only until a quad of it is first drawn; a page that could not be had then is
// never drawn (a backend would show a texture without pixels as a white box).
enum class TextureState : uint8_t {
    Ready,        // decoded (and uploaded when there is a backend)
    Deferred,     // size known, pixels loaded when first drawn
    Unavailable,  // missing or undecodable: its quads are dropped
};

// A texture owned by the texture cache. The backend keeps its own handle in `handle`.
class Texture : public Ref {
public:
    int width = 0;
    int height = 0;
    std::string name;
    uint32_t handle = 0;
    uint32_t id = 0;  // unique per texture, what batching compares
    bool opaque = false;  // every pixel fully opaque: a backend may draw it without blending
    TextureState state = TextureState::Ready;
};

struct RenderStats {
    int quads = 0;
    int drawCalls = 0;
    // Pixels of the frame that differ from the frame before (all of them when that is not known).
    int64_t damagedPixels = 0;
    // The frame reached the screen: something changed and the backend draws.
    bool presented = false;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // designToPixels maps design units to framebuffer pixels for this frame.
    virtual void beginFrame(int pixelWidth, int pixelHeight, const AffineTransform& designToPixels) = 0;
    // Every batch of every frame comes, whether or not it changed.
    virtual void drawBatch(const Texture* texture, BlendMode blend, const Quad* quads, std::size_t count) = 0;
    // What changed since the frame before, in the frame's pixels: once a frame, after its
    // batches and before endFrame. A backend must still draw whatever its own surface lost
    // meanwhile (a new size, a letterbox, a lost context); with nothing changed and nothing
    // lost it draws nothing and its host presents nothing.
    virtual void setFrameDamage(const FrameDamage& damage) {}
    virtual void endFrame() = 0;
    // After endFrame: whether that frame changed the backend's surface, which is what a host
    // presents. One that keeps no surface of its own has drawn whenever the frame changed.
    virtual bool drewFrame(const FrameDamage& damage) const { return !damage.none(); }
    // Whether the surface still shows the last frame drawn, so a frame that changes nothing
    // need not be drawn at all. False after a new size, letterbox, target or context.
    virtual bool holdsLastFrame() const { return true; }
    // Uploads pixels (RGBA8, premultiplied) into texture->handle; false on failure.
    virtual bool uploadTexture(Texture& texture, const uint8_t* rgba) = 0;
    // The same for a decoded picture. A backend that draws from main memory keeps the
    // picture's own buffer (taking it out of `image`) instead of a copy; the others upload.
    virtual bool uploadImage(Texture& texture, Image& image);
    virtual void destroyTexture(Texture& texture) = 0;
    // Where frames land on the host's surface: the host letterboxes the picture when the
    // surface's shape differs from the frame the game was laid out for (surface pixels,
    // viewport origin bottom-left). Backends that draw nowhere ignore it.
    virtual void setOutput(int surfaceWidth, int surfaceHeight, int viewportX, int viewportY, int viewportWidth,
                           int viewportHeight) {}
    // What the surface shows beside the picture: the texture covering the whole surface
    // (cropped to keep its shape), tinted; null for plain black. The texture stays alive
    // until this is called again. Backends that draw nowhere ignore it.
    virtual void setBackdrop(const Texture* texture, Color3B tint) {}
};

// The batches of a frame are handed to the backend at end(): by then the queue knows every
// deferred page the frame draws from, and the texture cache loads them all at once (on
// workers when there are several) before the first of them is needed.
class RenderQueue {
public:
    RenderQueue();
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    void begin(RenderBackend* backend, int pixelWidth, int pixelHeight, const AffineTransform& designToPixels);
    void push(const Texture* texture, BlendMode blend, const Quad& quad);
    void end();
    const RenderStats& stats() const { return stats_; }
    // What the last frame changed.
    const FrameDamage& damage() const;
    // The next frame is damaged whole (a new backend, a lost context, a screenshot to take).
    void invalidate();

private:
    struct Batch {
        const Texture* texture;
        BlendMode blend;
        std::size_t first;
        std::size_t count;
    };
    // True when pages arrived: their pixels are new to the backend.
    bool loadDeferredTextures();
    RenderBackend* backend_ = nullptr;
    std::unique_ptr<DamageTracker> damage_;
    std::vector<Quad> quads_;
    std::vector<Batch> batches_;
    RenderStats stats_;
    Rect frame_;  // the frame in design units
    bool cull_ = false;
};

// Counts and drops everything: headless runs and benchmarks. (What a frame changed is in the
// queue's stats, as for every backend.)
class NullRenderBackend : public RenderBackend {
public:
    void beginFrame(int, int, const AffineTransform&) override {}
    void drawBatch(const Texture*, BlendMode, const Quad*, std::size_t count) override {
        ++drawCalls;
        quads += static_cast<int>(count);
    }
    void endFrame() override {}
    bool uploadTexture(Texture& texture, const uint8_t*) override {
        texture.handle = ++nextHandle_;
        return true;
    }
    void destroyTexture(Texture&) override {}
    int drawCalls = 0;
    int quads = 0;

private:
    uint32_t nextHandle_ = 0;
};

}  // namespace eng
