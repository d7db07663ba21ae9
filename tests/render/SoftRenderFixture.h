#pragma once
// Small targets drawn by the CPU renderer, one frame at a time, with design units equal to
// target pixels (y up, as the game's), and textures built from literal pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backends/soft/SoftRenderBackend.h"

using Rgba = std::array<uint8_t, 4>;

// An upright quad over design rectangle [x0, x1] x [y0, y1], texture coordinates spanning the
// whole texture with v = 0 at the top, one colour.
inline eng::Quad rectQuad(float x0, float y0, float x1, float y1, eng::Color4B color = {}, float u0 = 0.f,
                          float v0 = 0.f, float u1 = 1.f, float v1 = 1.f) {
    eng::Quad q;
    auto corner = [&](eng::Vertex& v, float x, float y, float u, float tv) {
        v.x = x;
        v.y = y;
        v.u = u;
        v.v = tv;
        v.color = color;
    };
    corner(q.bl, x0, y0, u0, v1);
    corner(q.br, x1, y0, u1, v1);
    corner(q.tl, x0, y1, u0, v0);
    corner(q.tr, x1, y1, u1, v0);
    return q;
}

class SoftRenderTest : public ::testing::Test {
protected:
    // A width×height target of the backend's own; `threads` rasterise.
    void makeTarget(int width, int height, eng::PixelOrder order = eng::PixelOrder::RGBX, int threads = 1) {
        backend = std::make_unique<eng::SoftRenderBackend>(threads);
        backend->useOwnBuffer(width, height, order);
        width_ = width;
        height_ = height;
    }
    // A texture (premultiplied RGBA rows, top first) uploaded to the backend. Textures live as
    // long as the test.
    eng::Texture* texture(int width, int height, const std::vector<Rgba>& pixels, bool opaque = false) {
        auto t = std::make_unique<eng::Texture>();
        t->width = width;
        t->height = height;
        t->opaque = opaque;
        t->id = static_cast<uint32_t>(textures_.size() + 1);
        std::vector<uint8_t> bytes;
        for (const Rgba& p : pixels) bytes.insert(bytes.end(), p.begin(), p.end());
        EXPECT_TRUE(backend->uploadTexture(*t, bytes.data()));
        textures_.push_back(std::move(t));
        return textures_.back().get();
    }
    struct Batch {
        const eng::Texture* texture;
        eng::BlendMode blend;
        std::vector<eng::Quad> quads;
    };
    void frame(const std::vector<Batch>& batches) {
        backend->beginFrame(width_, height_, eng::AffineTransform::identity());
        for (const Batch& b : batches) backend->drawBatch(b.texture, b.blend, b.quads.data(), b.quads.size());
        backend->endFrame();
    }
    // readPixels' RGBA at (x, y), y counted from the top row.
    Rgba at(int x, int y) const {
        int w = 0, h = 0;
        std::vector<uint8_t> px = backend->readPixels(w, h);
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    std::vector<uint8_t> targetBytes() const {
        const eng::SoftTarget& t = backend->target();
        return std::vector<uint8_t>(t.pixels, t.pixels + static_cast<std::size_t>(t.pitch) * static_cast<std::size_t>(t.height));
    }

    std::unique_ptr<eng::SoftRenderBackend> backend;
    int width_ = 0, height_ = 0;

private:
    std::vector<std::unique_ptr<eng::Texture>> textures_;
};
