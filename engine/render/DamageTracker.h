#pragma once
// Works out a frame's damage. The render queue hands it every frame's drawn quads (with their
// textures and blending, in drawing order), and it compares them with the last frame's: a
// pixel that no changed, added or removed quad covers comes out of the same quads in the same
// order, so it is the same pixel, and only the rectangles around the quads that differ need
// drawing again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/Renderer.h"

namespace eng {

class DamageTracker {
public:
    // A frame of this many pixels, drawn through this mapping from design units; a size or a
    // mapping unlike the last frame's damages it whole.
    void begin(int pixelWidth, int pixelHeight, const AffineTransform& designToPixels);
    // The quads the backend is given, batch by batch, in drawing order.
    void add(const Texture* texture, BlendMode blend, const Quad* quads, std::size_t count);
    // Compares the frame with the one before and keeps it for the next comparison.
    const FrameDamage& finish();
    const FrameDamage& damage() const { return damage_; }
    // The next frame is damaged whole: what is on screen is not known (a new backend, a lost
    // context, an atlas page whose pixels just arrived).
    void invalidate() { invalid_ = true; }

    // Past this share of the frame the damage is one rectangle: the whole frame. Below it the
    // pieces cost less to draw than the whole (a backend's work goes with the pixels).
    static constexpr double kWholeShare = 0.8;
    // Up to this many rectangles the damage is split exactly; beyond, a new one grows the
    // rectangle it adds least to. (Each costs a backend a clipped copy of the primitives it
    // touches, which is cheap.)
    static constexpr std::size_t kMaxRects = 32;

private:
    // What a quad is drawn with besides its corners. No padding the compiler could fill with
    // anything: frames are compared a stretch at a time, as bytes.
    struct QuadKey {
        const Texture* texture;
        uint32_t textureId;
        uint32_t handle;
        BlendMode blend;
        uint8_t unused[7];
    };
    // A frame's quads, with their keys beside them.
    struct Frame {
        std::vector<Quad> quads;
        std::vector<QuadKey> keys;
        void clear() {
            quads.clear();
            keys.clear();
        }
        bool same(std::size_t i, const Frame& other, std::size_t j, std::size_t count = 1) const;
    };
    void compare();
    // The pixels a quad can touch.
    void damageQuad(const Quad& quad);
    void addRect(PixelRect rect);

    Frame previous_;
    Frame current_;
    int width_ = 0, height_ = 0;
    AffineTransform toPixels_;
    bool invalid_ = true;
    FrameDamage damage_;
};

}  // namespace eng
