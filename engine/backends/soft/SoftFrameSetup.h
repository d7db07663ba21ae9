#pragma once
// The main thread's share of a CPU-rendered frame: design-unit quads mapped to target pixels
// (GL's viewport transform, with rows counted from the top as the surface stores them),
// clipped, and turned into the primitives the rasterising threads draw. An upright quad stays
// one rectangle; any other is GL's two triangles (bl, br, tl) and (tl, br, tr).
#include <vector>

#include "engine/backends/soft/SoftPrimitive.h"
#include "engine/core/Geometry.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/Renderer.h"

namespace eng {

class SoftFrameSetup {
public:
    // `designToClip` maps design units to clip space (-1..1 across the viewport); the viewport
    // is in target pixels with its origin at the bottom-left, as GL counts.
    SoftFrameSetup(const AffineTransform& designToClip, int targetWidth, int targetHeight, int viewportX,
                   int viewportY, int viewportWidth, int viewportHeight);

    // Appends what `quad` draws (nothing when it lies outside, is degenerate or has a corner
    // that is not a finite number).
    void addQuad(const Quad& quad, const SoftPicture& picture, SoftBlend blend, std::vector<SoftPrimitive>& out) const;

    // The target pixels the quad may touch (a pixel to spare on each side), inside the
    // viewport; empty when it touches none. Cheaper than addQuad, to skip quads early.
    PixelRect bounds(const Quad& quad) const;

    // Both triangles of every quad, never the rectangle, and sampled pixel by pixel as a
    // rotated quad is: the general path, offered so the shortcuts can be checked against it.
    void addQuadAsTriangles(const Quad& quad, const SoftPicture& picture, SoftBlend blend,
                            std::vector<SoftPrimitive>& out) const;

private:
    struct Corner;
    // The three corners a primitive's planes pass through.
    struct Plane3 {
        const Corner *a, *b, *c;
    };
    void add(const Quad& quad, const SoftPicture& picture, SoftBlend blend, bool allowRect,
             std::vector<SoftPrimitive>& out) const;
    void addTriangle(const Corner& a, const Corner& b, const Corner& c, const Plane3& planeCorners,
                     const SoftPicture& picture, SoftBlend blend, std::vector<SoftPrimitive>& out) const;
    // False when the corners span no area.
    static bool fillPlanes(SoftPrimitive& p, const Plane3& corners, const SoftPicture& picture, SoftBlend blend);

    // design -> target pixels, y down
    double a_, b_, c_, d_, tx_, ty_;
    int clipX0_, clipY0_, clipX1_, clipY1_;
};

}  // namespace eng
