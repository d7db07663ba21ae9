#include "engine/render/Renderer.h"

namespace eng {

void RenderQueue::begin(RenderBackend* backend, int pixelWidth, int pixelHeight,
                        const AffineTransform& designToPixels) {
    backend_ = backend;
    texture_ = nullptr;
    pending_.clear();
    stats_ = {};
    if (backend_) backend_->beginFrame(pixelWidth, pixelHeight, designToPixels);
}

void RenderQueue::push(const Texture* texture, BlendMode blend, const Quad& quad) {
    if (!pending_.empty() && (texture != texture_ || blend != blend_)) flushBatch();
    texture_ = texture;
    blend_ = blend;
    pending_.push_back(quad);
    ++stats_.quads;
}

void RenderQueue::flushBatch() {
    if (pending_.empty()) return;
    if (backend_) backend_->drawBatch(texture_, blend_, pending_.data(), pending_.size());
    ++stats_.drawCalls;
    pending_.clear();
}

void RenderQueue::end() {
    flushBatch();
    if (backend_) backend_->endFrame();
}

}  // namespace eng
