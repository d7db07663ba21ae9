#pragma once
// Draws the render queue's batches on the CPU, into a 32-bit target in main memory: the
// window surface a host hands over each frame, or a buffer of the backend's own. Same pixels
// as the GLES backend (bilinear, clamped textures; premultiplied blending; GL's pixel-centre
// coverage), for machines whose only GL is a software rasteriser that costs far more.
//
// The target keeps the last picture, so a frame redraws only what the render queue reports as
// damaged (every quad clipped to those rectangles), and nothing at all when nothing changed;
// the whole target when it cannot know what the target holds (a new target, size, letterbox
// or backdrop, frames that were not drawn, or no damage reported).
//
// The calling thread maps and clips the frame's quads. Small damage is drawn there too; a
// large one by a small pool of threads that each own interleaved bands of rows, and endFrame
// returns when they are done.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/soft/SoftBaseLayer.h"
#include "engine/backends/soft/SoftFrameSetup.h"
#include "engine/backends/soft/SoftRasterizer.h"
#include "engine/backends/soft/SoftTextureStore.h"
#include "engine/render/FrameBatches.h"
#include "engine/render/Renderer.h"

namespace eng {

class WorkerPool;

class SoftRenderBackend : public RenderBackend {
public:
    // `threads` rasterise; 1 draws on the calling thread itself, with no pool.
    explicit SoftRenderBackend(int threads = 2);
    ~SoftRenderBackend() override;
    SoftRenderBackend(const SoftRenderBackend&) = delete;
    SoftRenderBackend& operator=(const SoftRenderBackend&) = delete;

    int threads() const { return threads_; }

    // Where frames land: `pitchBytes` from one row to the next, top row first. The memory
    // must stay valid until endFrame returns; pass null to draw nowhere. The host calls this
    // each frame (a window surface can move on resize).
    void setTarget(uint8_t* pixels, int width, int height, int pitchBytes, PixelOrder order);
    // A width×height buffer of the backend's own becomes the target (tests, benchmarks).
    void useOwnBuffer(int width, int height, PixelOrder order = PixelOrder::RGBX);
    const SoftTarget& target() const { return target_; }

    // As the GLES backend: the viewport inside the target (origin bottom-left) when the
    // picture is letterboxed. Until set, the whole target.
    void setOutput(int surfaceWidth, int surfaceHeight, int viewportX, int viewportY, int viewportWidth,
                   int viewportHeight) override;
    // Off: frames run but nothing is drawn into the target. Textures still upload.
    void setDrawing(bool on) { drawing_ = on; }
    // On by default: a background that stays is drawn once into a layer of its own and copied
    // from there (SoftBaseLayer). Off draws it from its picture every time (a reference to
    // compare with).
    void setKeepsBackground(bool on) { keepsBackground_ = on; }
    void setBackdrop(const Texture* texture, Color3B tint) override;

    void beginFrame(int pixelWidth, int pixelHeight, const AffineTransform& designToPixels) override;
    void drawBatch(const Texture* texture, BlendMode blend, const Quad* quads, std::size_t count) override;
    void setFrameDamage(const FrameDamage& damage) override;
    void endFrame() override;
    bool drewFrame(const FrameDamage&) const override { return drew_; }
    bool holdsLastFrame() const override { return !stale_ && drawing_ && target_.pixels; }
    // The target's rectangles drawn since the last call (one for the whole target, when it
    // was), for a host that shows only those; emptied by the call.
    std::vector<PixelRect> takeDrawnRects();
    bool uploadTexture(Texture& texture, const uint8_t* rgba) override;
    // Keeps the picture's own buffer: the pixels move out of `image`.
    bool uploadImage(Texture& texture, Image& image) override;
    void destroyTexture(Texture& texture) override;

    // The target as opaque RGBA rows, top row first.
    std::vector<uint8_t> readPixels(int& width, int& height) const;
    bool saveScreenshot(const std::string& path) const;

    // What the last frame drew, for tests that compare paths: primitives in drawing order.
    const std::vector<SoftPrimitive>& primitives() const { return primitives_; }

    // Damage below this many pixels is drawn on the calling thread: waking the pool would
    // cost more than the pixels.
    static constexpr int64_t kDrawAlonePixels = 128 * 1024;

private:
    SoftPicture pictureOf(const Texture* texture) const;
    void viewport(int& x, int& y, int& w, int& h) const;
    // Where this frame draws, in target pixels: the whole target, the damage, or nothing.
    void regionsToDraw(int vx, int vy, int vw, int vh);
    // The whole target black, then, when `backdrop` and one is set, the backdrop over it,
    // cover-cropped.
    void clearTarget(bool backdrop);
    // Whether the frame's background can be copied from the base layer (drawing it there
    // first when it has stayed the same).
    bool baseLayerHolds(int vx, int vy, int vw, int vh);
    // The primitives `setup` makes of `quad`, once for each region they touch.
    void addClipped(const SoftFrameSetup& setup, const Quad& quad, const SoftPicture& picture, SoftBlend blend);
    // Rows [worker * band, ...) every `workers` bands.
    void rasterize(int worker, int workers);

    int threads_;
    std::unique_ptr<WorkerPool> pool_;  // one lane of threads_ threads
    std::vector<SoftRasterizer> rasterizers_;
    SoftTarget target_;
    std::vector<uint8_t> ownBuffer_;
    SoftTextureStore textures_;
    bool drawing_ = true;
    // The target may not hold the last frame drawn: the next one is drawn whole.
    bool stale_ = true;
    bool damageGiven_ = false;  // this frame's damage came
    FrameDamage damage_;
    int frameWidth_ = 0, frameHeight_ = 0;
    std::vector<PixelRect> regions_;  // target pixels this frame draws, disjoint
    bool wholeTarget_ = false;        // regions_ is the whole target
    std::vector<SoftPrimitive> scratch_;
    SoftBaseLayer base_;
    bool keepsBackground_ = true;
    bool drew_ = false;
    std::vector<PixelRect> drawnRects_;
    const Texture* backdrop_ = nullptr;
    Color3B backdropTint_;
    bool outputSet_ = false;
    int viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0;
    FrameBatches frame_;
    std::vector<SoftPrimitive> primitives_;
};

}  // namespace eng
