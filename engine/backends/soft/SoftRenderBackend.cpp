/*
 * Queues a frame's quads as they arrive and leaves the target alone until endFrame, which turns
 * them into one list of primitives and has each worker walk that list for its own rows. beginFrame
 * comes first, as it fixes the mapping those quads are set up with. Textures are looked up by
 * handle only in endFrame, so a Texture queued in a batch must stay alive until then. The list is
 * complete before rasterising starts and is only read during it, so the workers share it without
 * locks.
 */
#include "engine/backends/soft/SoftRenderBackend.h"

#include <algorithm>
#include <utility>

#include "engine/backends/soft/SoftWorkerPool.h"
#include "engine/core/Log.h"
#include "engine/render/CoverQuad.h"
#include "engine/render/Image.h"

namespace eng {

namespace {

// Rows a thread draws at a time. Bands are dealt out in turn, so a screen whose busy part is
// at the top still shares its work out; a band's rows of a 720-pixel target stay in cache
// while every primitive crossing them is drawn.
constexpr int kBandRows = 32;

// An opaque run is replaced whatever its blend mode, additive included, which spares reading the
// target back.
SoftBlend blendOf(const DrawRun& run) {
    if (run.opaque) return SoftBlend::Replace;
    return run.blend == BlendMode::Additive ? SoftBlend::Additive : SoftBlend::Alpha;
}

}  // namespace

SoftRenderBackend::SoftRenderBackend(int threads) : threads_(std::max(1, threads)) {
    if (threads_ > 1) pool_ = std::make_unique<SoftWorkerPool>(threads_);
    // One rasteriser per worker, indexed by the worker's number in rasterize, so their scratch is
    // never shared.
    rasterizers_.resize(static_cast<std::size_t>(threads_));
}

// Defined here, where SoftWorkerPool is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete the pool.
SoftRenderBackend::~SoftRenderBackend() = default;

void SoftRenderBackend::setTarget(uint8_t* pixels, int width, int height, int pitchBytes, PixelOrder order) {
    // A target that fails these checks becomes the empty one, whose null pixels make endFrame
    // return before drawing and readPixels report 0 by 0.
    if (!pixels || width <= 0 || height <= 0 || pitchBytes < width * 4) {
        target_ = SoftTarget{};
        return;
    }
    target_ = SoftTarget{pixels, width, height, pitchBytes, order};
}

void SoftRenderBackend::useOwnBuffer(int width, int height, PixelOrder order) {
    if (width <= 0 || height <= 0) {
        ownBuffer_ = {};
        target_ = SoftTarget{};
        return;
    }
    // The buffer is sized before its address is taken, since assign may move it. Rows are packed,
    // so the pitch is exactly width * 4.
    ownBuffer_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    setTarget(ownBuffer_.data(), width, height, width * 4, order);
}

void SoftRenderBackend::setOutput(int surfaceWidth, int surfaceHeight, int viewportX, int viewportY,
                                  int viewportWidth, int viewportHeight) {
    outputSet_ = true;
    viewX_ = viewportX;
    viewY_ = viewportY;
    viewW_ = viewportWidth;
    viewH_ = viewportHeight;
}

void SoftRenderBackend::viewport(int& x, int& y, int& w, int& h) const {
    if (outputSet_) {
        x = viewX_;
        y = viewY_;
        w = viewW_;
        h = viewH_;
    } else {
        x = y = 0;
        w = target_.width;
        h = target_.height;
    }
}

void SoftRenderBackend::beginFrame(int pixelWidth, int pixelHeight, const AffineTransform& designToPixels) {
    // Frame pixels to clip space, after the director's design-to-pixels mapping, as GL has it.
    const float w = pixelWidth > 0 ? static_cast<float>(pixelWidth) : 1.f;
    const float h = pixelHeight > 0 ? static_cast<float>(pixelHeight) : 1.f;
    // Maps 0 to -1 and the full size to 1 on each axis: with w = 1280, pixel 640 gives 640 * 2 /
    // 1280 - 1 = 0. A size of zero or less was taken as 1 above, so the division holds.
    const AffineTransform toClip{2.f / w, 0.f, 0.f, 2.f / h, -1.f, -1.f};
    frame_.begin(toClip.concat(designToPixels));
}

void SoftRenderBackend::drawBatch(const Texture* texture, BlendMode blend, const Quad* quads, std::size_t count) {
    if (drawing_) frame_.add(texture, blend, quads, count);
}

SoftPicture SoftRenderBackend::pictureOf(const Texture* texture) const {
    // A missing texture, or one whose pixels never arrived, samples white as GL's does.
    return texture ? textures_.find(texture->handle) : SoftPicture{};
}

// Writes no pixels itself: it appends quads to primitives_, so it has to run before the frame's
// own quads are added to end up beneath them.
void SoftRenderBackend::clearTarget(bool backdrop) {
    // The whole target in its own pixels, as GL's clear and backdrop ignore the viewport.
    const float w = static_cast<float>(target_.width), h = static_cast<float>(target_.height);
    const SoftFrameSetup whole(AffineTransform{2.f / w, 0.f, 0.f, 2.f / h, -1.f, -1.f}, target_.width,
                               target_.height, 0, 0, target_.width, target_.height);
    whole.addQuad(coverQuad(w, h, target_.width, target_.height, Color4B{0, 0, 0, 255}), SoftPicture{},
                  SoftBlend::Replace, primitives_);
    if (!backdrop || !backdrop_ || backdrop_->width <= 0 || backdrop_->height <= 0) return;
    const Color4B tint{backdropTint_.r, backdropTint_.g, backdropTint_.b, 255};
    whole.addQuad(coverQuad(w, h, backdrop_->width, backdrop_->height, tint), pictureOf(backdrop_),
                  SoftBlend::Replace, primitives_);
}

void SoftRenderBackend::endFrame() {
    // Cleared ahead of the early return, so a frame that draws nothing leaves an empty list and
    // not the previous frame's.
    primitives_.clear();
    if (!drawing_ || !target_.pixels) return;
    int vx = 0, vy = 0, vw = 0, vh = 0;
    viewport(vx, vy, vw, vh);
    // True when the viewport differs from the target at all: a 960 by 720 viewport at x = 160 in a
    // 1280 by 720 target leaves bars at both sides. The frame's quads can't be relied on to paint
    // those, so the clear is then needed even under an opaque background.
    const bool bars = vx != 0 || vy != 0 || vw != target_.width || vh != target_.height;
    // An opaque full-screen background paints every pixel: clearing under it is wasted.
    if (bars || !frame_.firstRunCoversViewport()) clearTarget(bars);
    if (vw > 0 && vh > 0) {
        const SoftFrameSetup setup(frame_.designToClip(), target_.width, target_.height, vx, vy, vw, vh);
        const std::vector<Quad>& quads = frame_.quads();
        for (const DrawRun& run : frame_.runs()) {
            const SoftPicture picture = pictureOf(run.texture);
            const SoftBlend blend = blendOf(run);
            for (std::size_t i = run.first; i < run.first + run.count; ++i)
                setup.addQuad(quads[i], picture, blend, primitives_);
        }
    }
    if (primitives_.empty()) return;
    if (pool_) pool_->run([this](int worker) { rasterize(worker); });
    else rasterize(0);
}

void SoftRenderBackend::rasterize(int worker) {
    SoftRasterizer& rasterizer = rasterizers_[static_cast<std::size_t>(worker)];
    // With 2 threads and 100 rows, worker 0 takes rows 0-31 and 64-95, worker 1 takes 32-63 and
    // 96-99. No row belongs to two workers, and within a band the primitives keep their drawing
    // order, which blending depends on.
    for (int top = worker * kBandRows; top < target_.height; top += threads_ * kBandRows) {
        const int bottom = std::min(target_.height, top + kBandRows);
        for (const SoftPrimitive& p : primitives_) rasterizer.draw(p, target_, top, bottom);
    }
}

bool SoftRenderBackend::uploadTexture(Texture& texture, const uint8_t* rgba) {
    if (!rgba || texture.width <= 0 || texture.height <= 0) return false;
    texture.handle = textures_.copy(texture.handle, texture.width, texture.height, rgba);
    return true;
}

bool SoftRenderBackend::uploadImage(Texture& texture, Image& image) {
    if (!image.pixels() || image.width <= 0 || image.height <= 0) return false;
    if (image.width != texture.width || image.height != texture.height) return uploadTexture(texture, image.pixels());
    // The store is given the old handle and returns the one to use from now on, which may not be
    // the same.
    texture.handle = textures_.adopt(texture.handle, std::move(image));
    return true;
}

void SoftRenderBackend::destroyTexture(Texture& texture) {
    textures_.remove(texture.handle);
    texture.handle = 0;
}

std::vector<uint8_t> SoftRenderBackend::readPixels(int& width, int& height) const {
    width = target_.pixels ? target_.width : 0;
    height = target_.pixels ? target_.height : 0;
    std::vector<uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const bool bgr = target_.order == PixelOrder::BGRX;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch;
        uint8_t* o = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x, row += 4, o += 4) {
            o[0] = bgr ? row[2] : row[0];
            o[1] = row[1];
            o[2] = bgr ? row[0] : row[2];
            o[3] = 255;  // the window is opaque whatever the fourth byte holds
        }
    }
    return out;
}

bool SoftRenderBackend::saveScreenshot(const std::string& path) const {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = readPixels(w, h);
    // Empty exactly when there is no target, because setTarget accepts only positive sizes.
    if (pixels.empty()) {
        logLine("soft: nothing to take a screenshot of");
        return false;
    }
    return Image::writePng(path, w, h, pixels.data());
}

}  // namespace eng
