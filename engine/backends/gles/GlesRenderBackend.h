#pragma once
// Draws the render queue's batches with OpenGL ES 2: one shader (texture × premultiplied
// vertex colour), one streamed vertex buffer and one fixed index buffer for quads. A frame's
// batches are collected and handed over at its end in one upload; state that never changes
// (program, vertex layout) is set once, the rest only when it changes. Needs a current
// context for everything but construction.
//
// A frame in which nothing changed is not drawn at all, so its host swaps nothing. One in
// which something changed is drawn whole, unless the host's drawable keeps its pixels from
// frame to frame (setKeepsDrawable: a browser canvas that preserves its drawing buffer): then
// only the damaged boxes are drawn again, scissored. After a swap a back buffer's pixels are
// undefined, so a window's GL draws every changed frame whole.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/FrameBatches.h"
#include "engine/render/Renderer.h"

namespace eng {

class GlesRenderBackend : public RenderBackend {
public:
    GlesRenderBackend() = default;
    ~GlesRenderBackend() override;
    GlesRenderBackend(const GlesRenderBackend&) = delete;
    GlesRenderBackend& operator=(const GlesRenderBackend&) = delete;

    // Compiles the shader and makes the buffers; false (with a log line) when the driver refuses.
    bool initialize();
    bool isInitialized() const { return program_ != 0; }
    // The context was lost (a browser may take it back): its objects went with it, so they
    // are forgotten, not deleted. initialize() then builds them in the new context.
    void forgetContext();

    // Where frames land in the drawable: the host letterboxes the picture when the window's
    // shape differs from the frame the game was laid out for. Until set, the whole frame.
    void setOutput(int drawableWidth, int drawableHeight, int viewportX, int viewportY, int viewportWidth,
                   int viewportHeight) override;
    // Off: frames run but nothing reaches the drawable (a script fast-forwarding to the
    // next frame it looks at). Textures still upload.
    void setDrawing(bool on) { drawing_ = on; }
    // The drawable keeps its pixels between frames (a canvas made with preserveDrawingBuffer),
    // so a frame may draw only what changed. Off by default.
    void setKeepsDrawable(bool on) { keepsDrawable_ = on; }
    // Past this share of the viewport the scissored boxes cost about as much as the whole.
    static constexpr double kScissorShare = 0.7;
    // At most this many boxes: each draws the frame's batches again.
    static constexpr std::size_t kMostBoxes = 4;

    void setBackdrop(const Texture* texture, Color3B tint) override;

    void beginFrame(int pixelWidth, int pixelHeight, const AffineTransform& designToPixels) override;
    void drawBatch(const Texture* texture, BlendMode blend, const Quad* quads, std::size_t count) override;
    void setFrameDamage(const FrameDamage& damage) override;
    void endFrame() override;
    bool drewFrame(const FrameDamage&) const override { return drew_; }
    bool holdsLastFrame() const override { return !stale_ && drawing_ && program_; }
    // Whether a frame was drawn since the last call: what the host swaps. Cleared by the call.
    bool takeDrawn();
    bool uploadTexture(Texture& texture, const uint8_t* rgba) override;
    void destroyTexture(Texture& texture) override;

    // The drawable as opaque RGBA rows, top row first.
    std::vector<uint8_t> readPixels(int& width, int& height) const;
    bool saveScreenshot(const std::string& path) const;

private:
    enum class Blending { Unknown, Off, Alpha, Additive };
    void releaseAll();
    // What the context holds is not known (a new or restored context).
    void forgetState();
    void setBlending(Blending blending);
    void setMatrix(const AffineTransform& designToClip);
    void pointAttributesAt(std::size_t quad);
    void drawRange(std::size_t first, std::size_t count);
    // The backdrop over the whole drawable, beside a letterboxed picture.
    void drawBackdrop();
    // The picture as a whole frame draws it: cleared where needed, the backdrop, the batches.
    void drawPicture(bool bars);
    // Where the frame's damage lies in the drawable (GL's rows, counted from the bottom), in a
    // few boxes; none when the frame is drawn whole.
    std::vector<PixelRect> scissorBoxes() const;

    uint32_t program_ = 0;
    int attrPosition_ = -1, attrUv_ = -1, attrColor_ = -1;
    int uniformMatrix_ = -1, uniformTexture_ = -1;
    uint32_t vertexBuffer_ = 0, indexBuffer_ = 0;
    uint32_t whiteTexture_ = 0;
    bool drawing_ = true;
    // The drawable may not show the last frame drawn (a new context, size, letterbox or
    // backdrop, or frames not drawn): the next frame is drawn whatever changed.
    bool stale_ = true;
    bool damageGiven_ = false;
    bool unchanged_ = false;  // this frame's damage: nothing
    bool keepsDrawable_ = false;
    FrameDamage damage_;
    int frameW_ = 0, frameH_ = 0;
    bool drew_ = false;
    bool drawnSinceTaken_ = false;
    const Texture* backdrop_ = nullptr;
    Color3B backdropTint_;
    bool outputSet_ = false;
    int drawableW_ = 0, drawableH_ = 0;
    int viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0;
    FrameBatches frame_;
    Blending blend_ = Blending::Unknown;
    uint32_t boundTexture_ = 0;
    std::size_t pointedAt_ = ~std::size_t(0);  // quad the vertex attributes start at
    bool viewportSet_ = false;
    AffineTransform matrix_;
    bool matrixSet_ = false;
};

}  // namespace eng
