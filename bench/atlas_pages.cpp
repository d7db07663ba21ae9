// The one-time cost a screen pays when it first draws from atlas pages not loaded yet: a game
// screen's first frame needs the game page; the daily gift popup's first frame the popups
// page and the player's words page. The pages come from the build's resources and are
// decoded for real (the null backend takes them as an upload would). "together" loads a
// frame's pages in one go, as the renderer does; "one by one" is what they would cost in turn.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

std::vector<eng::Texture*> freshPages(const std::vector<std::string>& names) {
    eng::SpriteFrameCache::instance().removeAll();
    eng::TextureCache::instance().removeAll();
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("Scenes.plist");
    std::vector<eng::Texture*> pages;
    for (const std::string& name : names) pages.push_back(eng::TextureCache::instance().getTexture(name));
    return pages;
}

void loadPages(benchmark::State& state, const std::vector<std::string>& names, bool together) {
    eng::setLogToStderr(false);
    eng::FileUtils::instance().setResourceRoot(std::string(GR_BINARY_DIR) + "/resources");
    eng::installResourceLoaders();
    eng::NullRenderBackend backend;
    eng::TextureCache::instance().setBackend(&backend);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<eng::Texture*> pages = freshPages(names);
        for (eng::Texture* page : pages)
            if (!page || page->state != eng::TextureState::Deferred) {
                state.SkipWithError("the built Scenes atlas lacks a page this benchmark loads");
                return;
            }
        state.ResumeTiming();
        if (together) {
            eng::TextureCache::instance().loadDeferred(pages);
        } else {
            for (eng::Texture* page : pages) eng::TextureCache::instance().loadDeferred({page});
        }
    }
    eng::TextureCache::instance().setBackend(nullptr);
    state.SetLabel(together ? "together" : "one by one");
}

void BM_GameScreenPage(benchmark::State& state) { loadPages(state, {"Scenes-game.png"}, true); }
BENCHMARK(BM_GameScreenPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GiftPopupPages(benchmark::State& state) {
    loadPages(state, {"Scenes-popups.png", "Scenes-en.png"}, state.range(0) != 0);
}
BENCHMARK(BM_GiftPopupPages)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
