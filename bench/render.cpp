// What drawing costs on the CPU and how many draw calls a screen takes, through the null
// renderer: 2,000 atlas sprites (one batch expected), and a screen shaped like the classic
// game screen (background, two bars, 100 pieces, 12 labels in three fonts, 5 particle
// batches with live bursts, 3 nested node trees on the shared atlas), which should stay
// within 15 draw calls.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleBatchNode.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

using namespace eng;

// Frames are numbered left to right, then down, eight 64-pixel cells to a row: index 10 is column
// 2, row 1, at (128, 64). A 512-pixel atlas holds indices 0 to 63.
SpriteFrame* atlasFrame(Texture* atlas, int index) {
    return SpriteFrame::create(atlas, Rect(static_cast<float>((index % 8) * 64), static_cast<float>((index / 8) * 64), 64, 64));
}

// One whole frame: the queue must be begun with its backend before the tree is visited, and ended
// before its counts are read.
void draw(Node& root, NullRenderBackend& null, RenderQueue& queue) {
    queue.begin(&null, 640, 960, AffineTransform::identity());
    root.visit(queue, AffineTransform::identity(), 255);
    queue.end();
}

void BM_AtlasSprites2000(benchmark::State& state) {
    Director::reset();
    Texture* atlas = TextureCache::instance().addTexture("stars.png", 512, 512);
    // The reference keeps the root alive on its own, whatever the autorelease pool lets go.
    RefPtr<Node> root = Node::create();
    for (int i = 0; i < 2000; ++i) {
        // Five different frames but a single texture, which is what lets one batch be expected.
        Sprite* s = Sprite::createWithSpriteFrame(atlasFrame(atlas, i % 5));
        // Rows of 40, 16 units apart: sprite 85 is column 5, row 2, at (80, 32).
        s->setPosition(Vec2(static_cast<float>(i % 40) * 16, static_cast<float>(i / 40) * 16));
        s->setRotation(static_cast<float>(i % 7));
        root->addChild(s);
    }
    NullRenderBackend null;
    RenderQueue queue;
    for (auto _ : state) {
        // Zeroed before each draw so the counter reported after the loop is that of one frame, not
        // a sum over all iterations.
        null.drawCalls = 0;
        draw(*root, null, queue);
        benchmark::DoNotOptimize(null.quads);
    }
    state.counters["draw_calls"] = null.drawCalls;
    state.counters["quads"] = queue.stats().quads;
    AutoreleasePool::instance().drain();
}
BENCHMARK(BM_AtlasSprites2000)->Unit(benchmark::kMicrosecond);

// Fonts are small files; the bench writes its own into a private resource folder.
std::string makeFontFolder() {
    // The process id keeps two runs at the same time out of each other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gr_bench_render_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "en");
    const char* fonts[] = {"yellow_num.fnt", "white_num.fnt", "en/font1.fnt"};
    for (const char* name : fonts) {
        std::ofstream out(dir / name);
        // Drops the four characters of the extension, so white_num.fnt names white_num.png. The
        // font in en names its page without the folder, while the texture is registered as
        // en/font1.png.
        std::string page = std::string(name).find("en/") == 0 ? "font1.png" : std::string(name).substr(0, std::string(name).size() - 4) + ".png";
        out << "common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1\npage id=0 file=\"" << page << "\"\n";
        // Printable ASCII in cells of 16 by 32, sixteen to a row: 'A' (65) is at x 16, y 128. The
        // last row starts at 224, so its 28-pixel glyphs still fit the 256-pixel page.
        for (int c = 32; c < 127; ++c)
            out << "char id=" << c << " x=" << (c % 16) * 16 << " y=" << (c / 16) * 32
                << " width=14 height=28 xoffset=1 yoffset=2 xadvance=16 page=0\n";
    }
    return dir.string();
}

void BM_ClassicLikeScreen(benchmark::State& state) {
    Director::reset();
    std::string folder = makeFontFolder();
    // The root has to be set before the labels below ask for their fonts by relative name.
    FileUtils::instance().setResourceRoot(folder);
    installResourceLoaders();
    auto& textures = TextureCache::instance();
    // Page pictures registered by name: no files to decode, same batching.
    textures.addTexture("yellow_num.png", 256, 256);
    textures.addTexture("white_num.png", 256, 256);
    textures.addTexture("en/font1.png", 256, 256);
    Texture* bg = textures.addTexture("bg2.jpg", 640, 960);
    Texture* scenes = textures.addTexture("Scenes.png", 1024, 1024);
    Texture* stars = textures.addTexture("stars.png", 512, 512);
    Texture* spark = textures.addTexture("tessels05.png", 32, 32);

    RefPtr<Scene> scene = Scene::create();
    Sprite* background = Sprite::createWithTexture(bg);
    background->setPosition(Vec2(320, 480));
    scene->addChild(background, -1);
    // Two bars and three bone trees, all on the shared atlas, as armatures draw them.
    auto tree = [&](int depth, int fan) {
        Node* top = Sprite::createWithSpriteFrame(atlasFrame(scenes, 0));
        std::vector<Node*> level{top};
        // Each pass gives every node of the last level its own children, so tree(2, 3) has 1 + 3 +
        // 9 = 13 sprites and tree(1, 6) has 7.
        for (int d = 0; d < depth; ++d) {
            std::vector<Node*> next;
            for (Node* n : level)
                for (int f = 0; f < fan; ++f) {
                    // The index moves on with depth, so siblings differ: with a fan of 3, the
                    // first level uses frames 0 to 2 and the second 3 to 5.
                    Sprite* s = Sprite::createWithSpriteFrame(atlasFrame(scenes, d * fan + f));
                    s->setPosition(Vec2(static_cast<float>(f * 20), 10));
                    n->addChild(s, f);
                    next.push_back(s);
                }
            level = next;
        }
        return top;
    };
    scene->addChild(tree(1, 6), 0);   // top bar
    scene->addChild(tree(1, 4), 0);   // bottom bar
    for (int i = 0; i < 100; ++i) {
        Sprite* piece = Sprite::createWithSpriteFrame(atlasFrame(stars, i % 5));
        // Ten columns and ten rows of 64 units: piece 37 is column 7, row 3, at (480, 330).
        piece->setPosition(Vec2(static_cast<float>(32 + (i % 10) * 64), static_cast<float>(138 + (i / 10) * 64)));
        scene->addChild(piece, 1);
    }
    for (int i = 0; i < 3; ++i) scene->addChild(tree(2, 3), 2);  // mascots and item armatures
    // The labels in the order the screen makes them.
    const char* labelFonts[] = {"yellow_num.fnt", "yellow_num.fnt", "yellow_num.fnt", "white_num.fnt",
                                "en/font1.fnt",   "en/font1.fnt",   "en/font1.fnt",   "white_num.fnt",
                                "yellow_num.fnt", "yellow_num.fnt", "yellow_num.fnt", "yellow_num.fnt"};
    for (const char* font : labelFonts) {
        // All labels share one z, and the font changes four times along the list, so three fonts
        // make five runs in the order added.
        Label* label = Label::createWithBMFont(font, "12345");
        label->setPosition(Vec2(320, 900));
        scene->addChild(label, 3);
    }
    ParticleConfig burst;
    // The same name as the spark texture registered above, which the batches are created with.
    burst.textureFile = "tessels05.png";
    burst.maxParticles = 40;
    burst.duration = 0.1f;
    // At this rate 0.1 s would yield 100 particles, so the limit of 40 is what bounds a burst.
    burst.emissionRate = 1000;
    burst.lifespan = 0.6f;
    burst.additive = true;
    std::vector<ParticleSystem*> systems;
    for (int b = 0; b < 5; ++b) {
        ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(spark, 500);
        scene->addChild(batch, 999);
        ParticleSystem* s = ParticleSystem::createWithConfig(burst);
        s->setPosition(Vec2(100.f + b * 100, 400));
        batch->addChild(s);
        systems.push_back(s);
    }
    // A single step before timing gives the batches particles to draw. The timed loop never
    // updates them, so each iteration draws the same picture.
    for (ParticleSystem* s : systems) s->update(1.f / 60);

    NullRenderBackend null;
    RenderQueue queue;
    for (auto _ : state) {
        null.drawCalls = 0;
        draw(*scene, null, queue);
    }
    state.counters["draw_calls"] = null.drawCalls;
    state.counters["quads"] = queue.stats().quads;
    // The scene goes first, then the pool, and only then the textures and fonts its nodes were
    // using. The folder is removed last.
    scene = nullptr;
    AutoreleasePool::instance().drain();
    TextureCache::instance().removeAll();
    BitmapFont::purgeCache();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ClassicLikeScreen)->Unit(benchmark::kMicrosecond);

// Five pop bursts simulated for their whole life, as a level's busiest moment has them.
void BM_ParticleBursts(benchmark::State& state) {
    Director::reset();
    ParticleConfig burst;
    burst.maxParticles = 100;
    burst.duration = 0.1f;
    // 2000 a second for 0.1 s would be 200 particles, so each system runs into its limit of 100.
    burst.emissionRate = 2000;
    burst.lifespan = 0.6f;
    burst.lifespanVariance = 0.2f;
    burst.angleVariance = 180;
    burst.gravity = Vec2(0, -300);
    burst.finishSize = 4;
    for (auto _ : state) {
        std::vector<RefPtr<ParticleSystem>> systems;
        // Systems are created anew in every iteration, so the timing includes making them as well
        // as simulating them.
        for (int i = 0; i < 5; ++i) systems.emplace_back(ParticleSystem::createWithConfig(burst));
        // 48 steps of 1/60 s make 0.8 s, which equals the lifespan of 0.6 plus its variance of
        // 0.2.
        for (int f = 0; f < 48; ++f)
            for (auto& s : systems) s->update(1.f / 60);
        benchmark::DoNotOptimize(systems[0]->getParticleCount());
        // Drained in every iteration, or the pool's references would keep each finished set of
        // systems alive and memory would grow with the iteration count.
        AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_ParticleBursts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
