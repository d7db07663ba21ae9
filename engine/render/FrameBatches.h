#pragma once
// One frame's batches collected into a single run of vertices, so a GPU backend can hand the
// whole frame over in one upload with one fixed vertex layout, and draw each batch as a range
// of it. It also knows what the pixels need: a batch of fully opaque quads on an opaque
// texture needs no blending, and when the first batch covers the whole viewport that way
// (a full-screen background) nothing needs clearing under it.
#include <cstddef>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Renderer.h"

namespace eng {

// A consecutive range of the frame's quads with one texture and one way of blending.
struct DrawRun {
    const Texture* texture = nullptr;  // null: plain coloured quads
    BlendMode blend = BlendMode::Alpha;
    bool opaque = false;  // every pixel it draws is fully opaque: blending changes nothing
    std::size_t first = 0;
    std::size_t count = 0;
};

class FrameBatches {
public:
    // `designToClip` maps design units to clip space (-1..1 across the viewport).
    void begin(const AffineTransform& designToClip);
    void add(const Texture* texture, BlendMode blend, const Quad* quads, std::size_t count);

    const AffineTransform& designToClip() const { return toClip_; }
    const std::vector<Quad>& quads() const { return quads_; }
    const std::vector<DrawRun>& runs() const { return runs_; }
    // True when the first run paints every pixel of the viewport opaquely.
    bool firstRunCoversViewport() const;

private:
    AffineTransform toClip_;
    std::vector<Quad> quads_;
    std::vector<DrawRun> runs_;
};

}  // namespace eng
