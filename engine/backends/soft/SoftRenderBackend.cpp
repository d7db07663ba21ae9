#include "engine/backends/soft/SoftRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/CoverQuad.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/Image.h"
#include "engine/threads/WorkerPool.h"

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
    if (threads_ > 1) pool_ = std::make_unique<WorkerPool>(std::vector<int>{threads_});
    rasterizers_.resize(static_cast<std::size_t>(threads_));
}

// Defined here, where SoftWorkerPool is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete the pool.
SoftRenderBackend::~SoftRenderBackend() = default;

void SoftRenderBackend::setTarget(uint8_t* pixels, int width, int height, int pitchBytes, PixelOrder order) {
    SoftTarget target;
    if (pixels && width > 0 && height > 0 && pitchBytes >= width * 4) target = SoftTarget{pixels, width, height, pitchBytes, order};
    // The same memory in the same shape still holds the last picture (a window surface is
    // handed over again every frame); anything else holds who knows what.
    if (target.pixels != target_.pixels || target.width != target_.width || target.height != target_.height ||
        target.pitch != target_.pitch || target.order != target_.order)
        stale_ = true;
    target_ = target;
}

void SoftRenderBackend::useOwnBuffer(int width, int height, PixelOrder order) {
    if (width <= 0 || height <= 0) {
        ownBuffer_ = {};
        target_ = SoftTarget{};
        return;
    }
    ownBuffer_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    setTarget(ownBuffer_.data(), width, height, width * 4, order);
    stale_ = true;
}

void SoftRenderBackend::setOutput(int surfaceWidth, int surfaceHeight, int viewportX, int viewportY,
                                  int viewportWidth, int viewportHeight) {
    if (!outputSet_ || viewportX != viewX_ || viewportY != viewY_ || viewportWidth != viewW_ || viewportHeight != viewH_)
        stale_ = true;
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

void SoftRenderBackend::setBackdrop(const Texture* texture, Color3B tint) {
    if (texture != backdrop_ || !(tint == backdropTint_)) stale_ = true;
    backdrop_ = texture;
    backdropTint_ = tint;
}

void SoftRenderBackend::beginFrame(int pixelWidth, int pixelHeight, const AffineTransform& designToPixels) {
    frameWidth_ = pixelWidth;
    frameHeight_ = pixelHeight;
    damageGiven_ = false;
    // Frame pixels to clip space, after the director's design-to-pixels mapping, as GL has it.
    const float w = pixelWidth > 0 ? static_cast<float>(pixelWidth) : 1.f;
    const float h = pixelHeight > 0 ? static_cast<float>(pixelHeight) : 1.f;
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

void SoftRenderBackend::setFrameDamage(const FrameDamage& damage) {
    damage_ = damage;
    damageGiven_ = true;
}

void SoftRenderBackend::regionsToDraw(int vx, int vy, int vw, int vh) {
    regions_.clear();
    const PixelRect whole{0, 0, target_.width, target_.height};
    wholeTarget_ = stale_ || !damageGiven_ || damage_.full || frameWidth_ <= 0 || frameHeight_ <= 0;
    if (wholeTarget_) {
        regions_.push_back(whole);
        return;
    }
    // Frame pixels to target pixels: the letterbox scales the frame into the viewport, whose
    // top row is this far down the target. Rounded outwards; the pixel the damage keeps to
    // spare around each quad scales with it.
    const double sx = double(vw) / frameWidth_, sy = double(vh) / frameHeight_;
    const double top = double(target_.height - vy - vh);
    const PixelRect view = PixelRect{vx, target_.height - vy - vh, vx + vw, target_.height - vy}.intersect(whole);
    for (const PixelRect& r : damage_.rects) {
        const PixelRect t{int(std::floor(vx + r.x0 * sx)), int(std::floor(top + r.y0 * sy)), int(std::ceil(vx + r.x1 * sx)),
                          int(std::ceil(top + r.y1 * sy))};
        // Scaled outwards, neighbours may now overlap: each pixel is drawn once.
        addDisjoint(regions_, t.intersect(view));
    }
}

void SoftRenderBackend::addClipped(const SoftFrameSetup& setup, const Quad& quad, const SoftPicture& picture,
                                   SoftBlend blend) {
    if (wholeTarget_) {
        setup.addQuad(quad, picture, blend, primitives_);
        return;
    }
    const PixelRect box = setup.bounds(quad);
    bool touches = false;
    for (const PixelRect& r : regions_) touches = touches || r.intersects(box);
    if (!touches) return;
    scratch_.clear();
    setup.addQuad(quad, picture, blend, scratch_);
    // A primitive's planes give every pixel its value wherever it is drawn from, so cutting
    // its box down to a region draws exactly the pixels a whole frame would there.
    for (const SoftPrimitive& p : scratch_)
        for (const PixelRect& r : regions_) {
            const PixelRect cut = PixelRect{p.x0, p.y0, p.x1, p.y1}.intersect(r);
            if (cut.empty()) continue;
            primitives_.push_back(p);
            SoftPrimitive& clipped = primitives_.back();
            clipped.x0 = cut.x0;
            clipped.y0 = cut.y0;
            clipped.x1 = cut.x1;
            clipped.y1 = cut.y1;
        }
}

void SoftRenderBackend::clearTarget(bool backdrop) {
    // The whole target in its own pixels, as GL's clear and backdrop ignore the viewport.
    const float w = static_cast<float>(target_.width), h = static_cast<float>(target_.height);
    const SoftFrameSetup whole(AffineTransform{2.f / w, 0.f, 0.f, 2.f / h, -1.f, -1.f}, target_.width,
                               target_.height, 0, 0, target_.width, target_.height);
    addClipped(whole, coverQuad(w, h, target_.width, target_.height, Color4B{0, 0, 0, 255}), SoftPicture{},
               SoftBlend::Replace);
    if (!backdrop || !backdrop_ || backdrop_->width <= 0 || backdrop_->height <= 0) return;
    const Color4B tint{backdropTint_.r, backdropTint_.g, backdropTint_.b, 255};
    addClipped(whole, coverQuad(w, h, backdrop_->width, backdrop_->height, tint), pictureOf(backdrop_),
               SoftBlend::Replace);
}

void SoftRenderBackend::endFrame() {
    primitives_.clear();
    drew_ = false;
    if (!drawing_ || !target_.pixels) {
        // What these frames would have drawn is not on the target.
        stale_ = true;
        return;
    }
    int vx = 0, vy = 0, vw = 0, vh = 0;
    viewport(vx, vy, vw, vh);
    regionsToDraw(vx, vy, vw, vh);
    stale_ = false;
    if (regions_.empty()) return;
    const bool bars = vx != 0 || vy != 0 || vw != target_.width || vh != target_.height;
    // An opaque full-screen background paints every pixel: clearing under it is wasted.
    if (bars || !frame_.firstRunCoversViewport()) clearTarget(bars);
    if (vw > 0 && vh > 0) {
        const SoftFrameSetup setup(frame_.designToClip(), target_.width, target_.height, vx, vy, vw, vh);
        const std::vector<Quad>& quads = frame_.quads();
        const bool base = baseLayerHolds(vx, vy, vw, vh);
        const PixelRect view{vx, target_.height - vy - vh, vx + vw, target_.height - vy};
        for (std::size_t k = 0; k < frame_.runs().size(); ++k) {
            const DrawRun& run = frame_.runs()[k];
            if (k == 0 && base) {
                for (const PixelRect& r : regions_)
                    if (const PixelRect cut = r.intersect(view); !cut.empty())
                        primitives_.push_back(base_.copy(cut.x0, cut.y0, cut.x1, cut.y1));
                continue;
            }
            const SoftPicture picture = pictureOf(run.texture);
            const SoftBlend blend = blendOf(run);
            for (std::size_t i = run.first; i < run.first + run.count; ++i) addClipped(setup, quads[i], picture, blend);
        }
    }
    drew_ = true;
    drawnRects_.insert(drawnRects_.end(), regions_.begin(), regions_.end());
    // Nobody took them for a while (a host that shows the whole target): keep one box.
    if (drawnRects_.size() > 4 * DamageTracker::kMaxRects) {
        PixelRect box;
        for (const PixelRect& r : drawnRects_) box = box.unite(r);
        drawnRects_.assign(1, box);
    }
    if (primitives_.empty()) return;
    int64_t pixels = 0;
    for (const PixelRect& r : regions_) pixels += r.area();
    if (pool_ && pixels >= kDrawAlonePixels) pool_->runParts(0, threads_, [this](int worker) { rasterize(worker, threads_); });
    else rasterize(0, 1);
}

bool SoftRenderBackend::baseLayerHolds(int vx, int vy, int vw, int vh) {
    if (!keepsBackground_ || !frame_.firstRunCoversViewport()) return false;
    const DrawRun& first = frame_.runs().front();
    SoftBaseLayer::Key key;
    key.texture = first.texture;
    key.textureId = first.texture ? first.texture->id : 0;
    key.handle = first.texture ? first.texture->handle : 0;
    key.quads.assign(frame_.quads().begin() + static_cast<std::ptrdiff_t>(first.first),
                     frame_.quads().begin() + static_cast<std::ptrdiff_t>(first.first + first.count));
    key.designToClip = frame_.designToClip();
    key.targetWidth = target_.width;
    key.targetHeight = target_.height;
    key.order = target_.order;
    key.vx = vx;
    key.vy = vy;
    key.vw = vw;
    key.vh = vh;
    if (base_.holds(key)) return true;
    if (!base_.wants()) return false;
    // The background alone, over the whole viewport, into the layer: once, while it stays.
    const SoftTarget& layer = base_.prepare();
    const SoftFrameSetup setup(frame_.designToClip(), target_.width, target_.height, vx, vy, vw, vh);
    scratch_.clear();
    const SoftPicture picture = pictureOf(first.texture);
    for (std::size_t i = first.first; i < first.first + first.count; ++i)
        setup.addQuad(frame_.quads()[i], picture, blendOf(first), scratch_);
    for (int top = 0; top < layer.height; top += kBandRows)
        for (const SoftPrimitive& p : scratch_) rasterizers_[0].draw(p, layer, top, std::min(layer.height, top + kBandRows));
    return true;
}

std::vector<PixelRect> SoftRenderBackend::takeDrawnRects() {
    std::vector<PixelRect> rects;
    rects.swap(drawnRects_);
    return rects;
}

void SoftRenderBackend::rasterize(int worker, int workers) {
    SoftRasterizer& rasterizer = rasterizers_[static_cast<std::size_t>(worker)];
    // Drawing alone (a small damage), bands share nothing out and each one costs every upright
    // primitive across it its column taps and two picture rows again.
    const int band = workers > 1 ? kBandRows : target_.height;
    for (int top = worker * band; top < target_.height; top += workers * band) {
        const int bottom = std::min(target_.height, top + band);
        for (const SoftPrimitive& p : primitives_) rasterizer.draw(p, target_, top, bottom);
    }
}

bool SoftRenderBackend::uploadTexture(Texture& texture, const uint8_t* rgba) {
    if (!rgba || texture.width <= 0 || texture.height <= 0) return false;
    base_.forget(texture.handle);
    texture.handle = textures_.copy(texture.handle, texture.width, texture.height, rgba);
    return true;
}

bool SoftRenderBackend::uploadImage(Texture& texture, Image& image) {
    if (!image.pixels() || image.width <= 0 || image.height <= 0) return false;
    if (image.width != texture.width || image.height != texture.height) return uploadTexture(texture, image.pixels());
    base_.forget(texture.handle);
    texture.handle = textures_.adopt(texture.handle, std::move(image));
    return true;
}

void SoftRenderBackend::destroyTexture(Texture& texture) {
    base_.forget(texture.handle);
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
