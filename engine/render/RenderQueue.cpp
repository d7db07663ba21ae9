#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/DamageTracker.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

namespace eng {

bool RenderBackend::uploadImage(Texture& texture, Image& image) { return uploadTexture(texture, image.pixels()); }

namespace {

bool outside(const Quad& q, const Rect& frame) {
    const float minX = std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}), maxX = std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x});
    const float minY = std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}), maxY = std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y});
    return !Rect(minX, minY, maxX - minX, maxY - minY).intersects(frame);
}

}  // namespace

RenderQueue::RenderQueue() : damage_(std::make_unique<DamageTracker>()) {}

RenderQueue::~RenderQueue() = default;

const FrameDamage& RenderQueue::damage() const { return damage_->damage(); }

void RenderQueue::invalidate() { damage_->invalidate(); }

void RenderQueue::begin(RenderBackend* backend, int pixelWidth, int pixelHeight,
                        const AffineTransform& designToPixels) {
    // Another backend has none of the last frame's pixels.
    if (backend != backend_) damage_->invalidate();
    backend_ = backend;
    quads_.clear();
    batches_.clear();
    stats_ = {};
    // A frame without a size (nothing set up yet) culls nothing.
    cull_ = pixelWidth > 0 && pixelHeight > 0;
    if (cull_)
        frame_ = designToPixels.inverted().applyToRect(
            Rect(0.f, 0.f, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)));
    damage_->begin(pixelWidth, pixelHeight, designToPixels);
    if (backend_) backend_->beginFrame(pixelWidth, pixelHeight, designToPixels);
}

void RenderQueue::push(const Texture* texture, BlendMode blend, const Quad& quad) {
    // What lies wholly outside the frame (a banner that slid off, a piece still above the
    // board) would cost a draw call and its vertices for no pixel.
    if (cull_ && outside(quad, frame_)) return;
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend)
        batches_.push_back({texture, blend, quads_.size(), 0});
    quads_.push_back(quad);
    ++batches_.back().count;
}

bool RenderQueue::loadDeferredTextures() {
    std::vector<Texture*> deferred;
    TextureCache& cache = TextureCache::instance();
    for (const Batch& batch : batches_) {
        if (!batch.texture || batch.texture->state != TextureState::Deferred) continue;
        // Only the cache makes deferred textures, and it holds them by name.
        Texture* held = cache.getTexture(batch.texture->name);
        if (held == batch.texture && std::find(deferred.begin(), deferred.end(), held) == deferred.end())
            deferred.push_back(held);
    }
    if (deferred.empty()) return false;
    cache.loadDeferred(deferred);
    return true;
}

void RenderQueue::end() {
    // An atlas page that arrives changes what its texture draws everywhere at once.
    if (loadDeferredTextures()) damage_->invalidate();
    for (const Batch& batch : batches_) {
        if (batch.texture && batch.texture->state != TextureState::Ready) continue;
        const Quad* quads = quads_.data() + batch.first;
        damage_->add(batch.texture, batch.blend, quads, batch.count);
        if (backend_) backend_->drawBatch(batch.texture, batch.blend, quads, batch.count);
        ++stats_.drawCalls;
        stats_.quads += static_cast<int>(batch.count);
    }
    const FrameDamage& damage = damage_->finish();
    stats_.damagedPixels = damage.pixels();
    stats_.presented = !damage.none();
    if (backend_) {
        backend_->setFrameDamage(damage);
        backend_->endFrame();
        stats_.presented = backend_->drewFrame(damage);
    }
}

}  // namespace eng
