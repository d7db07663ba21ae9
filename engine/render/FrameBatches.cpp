/*
 * Gathers a frame's quads into one array, with runs that index into it. begin() must come before
 * the frame's add() calls, since it empties both lists and sets the transform that
 * firstRunCoversViewport() later tests against. Runs keep the order they were added in.
 */
#include "engine/render/FrameBatches.h"

#include <algorithm>

namespace eng {

namespace {

bool opaqueColours(const Quad* quads, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        // The AND of the four alphas is 255 only when each of them is 255.
        if ((q.bl.color.a & q.br.color.a & q.tl.color.a & q.tr.color.a) != 255) return false;
    }
    return true;
}

// An upright quad whose corners reach past every edge of clip space.
bool coversClipSpace(const Quad& q, const AffineTransform& toClip) {
    const bool upright = q.bl.x == q.tl.x && q.br.x == q.tr.x && q.bl.y == q.br.y && q.tl.y == q.tr.y;
    if (!upright || toClip.b != 0.f || toClip.c != 0.f) return false;
    const Vec2 a = toClip.apply(Vec2(q.bl.x, q.bl.y));
    const Vec2 b = toClip.apply(Vec2(q.tr.x, q.tr.y));
    // Leaves room for float rounding, which can put a full-screen edge just inside 1.
    constexpr float kEdge = 1.f - 1e-5f;
    return std::min(a.x, b.x) <= -kEdge && std::max(a.x, b.x) >= kEdge && std::min(a.y, b.y) <= -kEdge &&
           std::max(a.y, b.y) >= kEdge;
}

}  // namespace

void FrameBatches::begin(const AffineTransform& designToClip) {
    toClip_ = designToClip;
    quads_.clear();
    runs_.clear();
}

void FrameBatches::add(const Texture* texture, BlendMode blend, const Quad* quads, std::size_t count) {
    if (count == 0) return;
    DrawRun run;
    run.texture = texture;
    run.blend = blend;
    // A missing texture samples the backend's white pixel, which is opaque.
    run.opaque = blend == BlendMode::Alpha && (!texture || texture->opaque) && opaqueColours(quads, count);
    // Taken before the insert, so it is the index of this run's first quad.
    run.first = quads_.size();
    run.count = count;
    quads_.insert(quads_.end(), quads, quads + count);
    runs_.push_back(run);
}

bool FrameBatches::firstRunCoversViewport() const {
    if (runs_.empty() || !runs_.front().opaque) return false;
    const DrawRun& first = runs_.front();
    // Each quad is tested alone: two halves that cover the viewport together give false.
    for (std::size_t i = first.first; i < first.first + first.count; ++i)
        if (coversClipSpace(quads_[i], toClip_)) return true;
    return false;
}

}  // namespace eng
