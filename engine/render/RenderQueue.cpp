#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/Image.h"

namespace eng {

bool RenderBackend::uploadImage(Texture& texture, Image& image) { return uploadTexture(texture, image.pixels()); }

namespace {

bool outside(const Quad& q, const Rect& frame) {
    const float minX = std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}), maxX = std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x});
    const float minY = std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}), maxY = std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y});
    return !Rect(minX, minY, maxX - minX, maxY - minY).intersects(frame);
}

}  // namespace

void RenderQueue::begin(RenderBackend* backend, int pixelWidth, int pixelHeight,
                        const AffineTransform& designToPixels) {
    backend_ = backend;
    texture_ = nullptr;
    pending_.clear();
    stats_ = {};
    // A frame without a size (nothing set up yet) culls nothing.
    cull_ = pixelWidth > 0 && pixelHeight > 0;
    if (cull_)
        frame_ = designToPixels.inverted().applyToRect(
            Rect(0.f, 0.f, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)));
    if (backend_) backend_->beginFrame(pixelWidth, pixelHeight, designToPixels);
}

void RenderQueue::push(const Texture* texture, BlendMode blend, const Quad& quad) {
    // What lies wholly outside the frame (a banner that slid off, a piece still above the
    // board) would cost a draw call and its vertices for no pixel.
    if (cull_ && outside(quad, frame_)) return;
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
