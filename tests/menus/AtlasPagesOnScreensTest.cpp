// The menu is what every launch shows first: it must draw from the first page of the scene
// atlas alone, so the other pages are not decoded until a screen that needs them opens.
#include "engine/render/TextureCache.h"
#include "game/classic/GameSceneLayer.h"
#include "game/shell/ScreenRoles.h"
#include "tests/menus/MenuSession.h"

namespace {

// Each page of the scene atlas the game knows, with whether it was loaded.
std::map<std::string, std::string> scenePages() {
    std::map<std::string, std::string> pages;
    eng::TextureCache::instance().forEachTexture([&](eng::Texture& texture) {
        if (texture.name.rfind("Scenes", 0) != 0) return;
        const bool ready = texture.state == eng::TextureState::Ready;
        pages[texture.name] = ready ? "ready" : texture.state == eng::TextureState::Deferred ? "deferred" : "unavailable";
    });
    return pages;
}

class AtlasPagesOnScreens : public MenuSession, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(AtlasPagesOnScreens, TheMenuDrawsFromTheFirstPageOnlyAndTheClassicScreenFromItsOwn) {
    boot(GetParam());
    wait(6.f);  // the opening movements play out and the mascots breathe
    EXPECT_EQ(scenePages(), (std::map<std::string, std::string>{{"Scenes.png", "ready"},
                                                                {"Scenes-en.png", "deferred"},
                                                                {"Scenes-game.png", "deferred"},
                                                                {"Scenes-popups.png", "deferred"},
                                                                {"Scenes-zh.png", "deferred"}}));

    // The bars with their captions, the items and the mascots: one page more, no words page.
    press("btn_main_start_bg");
    wait(3.f);  // the bars drop in and the level banner slides through
    ASSERT_NE(dynamic_cast<GameSceneLayer*>(currentScreen()), nullptr);
    EXPECT_EQ(scenePages(), (std::map<std::string, std::string>{{"Scenes.png", "ready"},
                                                                {"Scenes-en.png", "deferred"},
                                                                {"Scenes-game.png", "ready"},
                                                                {"Scenes-popups.png", "deferred"},
                                                                {"Scenes-zh.png", "deferred"}}));
    EXPECT_FALSE(logged("not drawn"));
}

INSTANTIATE_TEST_SUITE_P(Languages, AtlasPagesOnScreens, ::testing::Values("zh", "en"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
