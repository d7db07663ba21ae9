// What a frame shaped like the main menu costs the CPU renderer at 720×1280: a full-window
// opaque background stretched from a small picture, 20 alpha sprites of 100-400 px drawn at
// 1.125-1.33 times their size (three of them turned), and 64 text quads of 20-40 px.
// Counters: cpu_ms (every thread's CPU per frame), main_ms (the calling thread's share) and
// primitives; the arguments are the number of rasterising threads (1: the caller draws) and
// the parts of the scene drawn.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/backends/soft/SoftRenderBackend.h"

namespace {

using namespace eng;

constexpr int kWidth = 720, kHeight = 1280;

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A soft-edged disc of candy colour, premultiplied, transparent in its corners as sprites are.
std::vector<uint8_t> disc(int size, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            const float a = std::fmin(1.f, std::fmax(0.f, c - d));
            const float shade = 0.6f + 0.4f * static_cast<float>(y) / static_cast<float>(size);
            uint8_t* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(r * shade * a);
            p[1] = static_cast<uint8_t>(g * shade * a);
            p[2] = static_cast<uint8_t>(b * shade * a);
            p[3] = static_cast<uint8_t>(255 * a);
        }
    return px;
}

std::vector<uint8_t> sky(int w, int h) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(120 + y * 100 / h);
            p[1] = static_cast<uint8_t>(80 + x * 120 / w);
            p[2] = static_cast<uint8_t>(200 - y * 60 / h);
            p[3] = 255;
        }
    return px;
}

Quad placed(float cx, float cy, float w, float h, float turn, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    Quad q;
    const float cs = std::cos(turn), sn = std::sin(turn);
    auto corner = [&](Vertex& v, float dx, float dy, float u, float tv) {
        v.x = cx + dx * cs - dy * sn;
        v.y = cy + dx * sn + dy * cs;
        v.u = u;
        v.v = tv;
    };
    corner(q.bl, -w / 2, -h / 2, u0, v1);
    corner(q.br, w / 2, -h / 2, u1, v1);
    corner(q.tl, -w / 2, h / 2, u0, v0);
    corner(q.tr, w / 2, h / 2, u1, v0);
    return q;
}

struct MenuScene {
    std::vector<std::unique_ptr<Texture>> textures;
    struct Batch {
        const Texture* texture;
        std::vector<Quad> quads;
    };
    std::vector<Batch> batches;

    Texture* add(RenderBackend& backend, int w, int h, const std::vector<uint8_t>& px, bool opaque) {
        auto t = std::make_unique<Texture>();
        t->width = w;
        t->height = h;
        t->opaque = opaque;
        t->id = static_cast<uint32_t>(textures.size() + 1);
        backend.uploadTexture(*t, px.data());
        textures.push_back(std::move(t));
        return textures.back().get();
    }

    // Parts: 1 the background, 2 the upright sprites, 4 the turned ones, 8 the text (none:
    // only the clear of a frame that no opaque background covers).
    explicit MenuScene(RenderBackend& backend, int parts = 15) {
        Texture* background = add(backend, 180, 320, sky(180, 320), true);
        if (parts & 1) batches.push_back({background, {placed(kWidth / 2.f, kHeight / 2.f, kWidth, kHeight, 0)}});
        const int sizes[4] = {100, 200, 300, 400};
        Texture* sprites[4];
        for (int i = 0; i < 4; ++i)
            sprites[i] = add(backend, sizes[i], sizes[i], disc(sizes[i], 250, static_cast<uint8_t>(90 + 40 * i), 120), false);
        for (int i = 0; i < 20; ++i) {
            const int s = sizes[i % 4];
            const float scale = 1.125f + 0.205f * static_cast<float>(i % 5) / 4.f;
            const float turn = i % 7 == 3 ? 0.3f : 0.f;
            const float x = 80.f + static_cast<float>((i * 157) % 560), y = 100.f + static_cast<float>((i * 263) % 1080);
            if (parts & (turn != 0.f ? 4 : 2)) batches.push_back({sprites[i % 4], {placed(x, y, s * scale, s * scale, turn)}});
        }
        Texture* font = add(backend, 256, 256, disc(256, 255, 255, 255), false);
        Batch text{font, {}};
        for (int i = 0; i < 64; ++i) {
            const float size = 20.f + static_cast<float>(i % 3) * 10.f;
            const float u = static_cast<float>(i % 8) / 8.f, v = static_cast<float>(i / 8 % 8) / 8.f;
            text.quads.push_back(placed(100.f + static_cast<float>(i % 16) * 32.f, 300.f + static_cast<float>(i / 16) * 200.f,
                                        size, size, 0, u, v, u + 0.125f, v + 0.125f));
        }
        if (parts & 8) batches.push_back(text);
    }

    void draw(RenderBackend& backend) const {
        backend.beginFrame(kWidth, kHeight, AffineTransform::identity());
        for (const Batch& b : batches) backend.drawBatch(b.texture, BlendMode::Alpha, b.quads.data(), b.quads.size());
        backend.endFrame();
    }
};

void BM_SoftMenuFrame(benchmark::State& state) {
    SoftRenderBackend backend(static_cast<int>(state.range(0)));
    backend.useOwnBuffer(kWidth, kHeight, PixelOrder::BGRX);
    MenuScene scene(backend, state.range(1));
    scene.draw(backend);
    const double process0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID), main0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        scene.draw(backend);
        benchmark::DoNotOptimize(backend.target().pixels[0]);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) * 1e3 / frames;
    state.counters["main_ms"] = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0) * 1e3 / frames;
    state.counters["primitives"] = static_cast<double>(backend.primitives().size());
}
// The whole menu on 1, 2 and 4 threads, then each part alone on one thread (where a change
// to one path shows).
BENCHMARK(BM_SoftMenuFrame)
    ->ArgNames({"threads", "parts"})
    ->Args({1, 15})
    ->Args({2, 15})
    ->Args({4, 15})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({1, 4})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
