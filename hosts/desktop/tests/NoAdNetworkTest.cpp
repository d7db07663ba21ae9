// The desktop and the browser have no ad network: by default no banner or interstitial shows
// and nothing waits for one, the game is told so (hasBannerAd answers 0), and the rewarded
// offer is the game's own bonus card, answered through the same reward entry points. In the
// window: no card on pause, the banner's strip given back, the bonus card on "Watch" at once;
// with --ads stand-in the stand-ins are there as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/host/HostCalls.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ScratchFolder.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/shell/BannerStrip.h"
#include "game/shell/PlatformInfo.h"
#include "hosts/common/AdOverlay.h"
#include "hosts/common/StandInHostMethods.h"
#include "hosts/desktop/tests/Screenshots.h"
#include "hosts/desktop/tests/VirtualDisplay.h"

namespace {

std::string tempPath(const std::string& leaf) {
    static eng::ScratchFolder folder("gr-no-ads-test");
    return folder.file(leaf);
}

using shots::slurp;

const eng::Rect kVisible(0, 0, 640, 960);

eng::Vec2 centre(const eng::Rect& r) { return {r.midX(), r.midY()}; }

}  // namespace

TEST(NoAdNetwork, NoBannerNoInterstitialAndTheHostSaysSo) {
    eng::FileUtils::instance().setWritablePath(tempPath("host-methods"));
    AdOverlay ads(AdMode::None);
    StandInHostServices services;
    services.ads = &ads;
    registerStandInHostMethods(services);
    auto& host = eng::HostCalls::instance();
    auto call = [&](const char* name, const char* signature) {
        auto method = host.find(PlatformInfo::hostClassPath(), name, signature);
        EXPECT_TRUE(method.has_value()) << name;
        return method ? host.call(*method, {}) : eng::HostValue::none();
    };
    EXPECT_EQ(call("hasBannerAd", "()I").number, 0);
    EXPECT_FALSE(PlatformInfo::hasBannerAd());
    call("showBannerAd", "()V");
    call("showAd", "()V");
    EXPECT_FALSE(ads.bannerShown());
    EXPECT_EQ(ads.card(), AdOverlay::Card::None);
    EXPECT_FALSE(ads.blocksInput()) << "nothing waits for an ad that never loads";
    eng::NullRenderBackend null;
    eng::RenderQueue queue;
    queue.begin(&null, 640, 960, eng::AffineTransform::identity());
    ads.draw(queue, kVisible);
    queue.end();
    EXPECT_EQ(queue.stats().quads, 0) << "nothing shown, nothing drawn";
    call("showAwardAd", "()V");
    EXPECT_EQ(ads.card(), AdOverlay::Card::Bonus) << "the rewarded offer stays";
}

TEST(NoAdNetwork, TheBonusCardPaysOnItsButtonAndDeclinesOnItsCloseFace) {
    const struct {
        const char* name;
        std::vector<eng::Vec2> clicks;
        int success, failure;
    } cases[] = {
        {"taken", {centre(BonusCard::takeRect(kVisible))}, 1, 0},
        {"closed", {centre(BonusCard::closeRect(kVisible))}, 0, 1},
        // Beside the buttons, on the card and off it: the card stays and the game sees nothing.
        {"missed", {centre(BonusCard::cardRect(kVisible)), {5, 5}}, 0, 0},
        {"taken once", {centre(BonusCard::takeRect(kVisible)), centre(BonusCard::takeRect(kVisible))}, 1, 0},
    };
    for (const auto& c : cases) {
        AdOverlay ads(AdMode::None);
        int success = 0, failure = 0, covers = 0;
        ads.setRewardHandler([&](bool taken) { (taken ? success : failure)++; });
        ads.setCoverHandler([&](bool) { ++covers; });
        ads.showRewarded();
        // No countdown: however long the card is up, it ends only by the player's choice.
        for (int f = 0; f < 600; ++f) ads.update(1.f / 60);
        EXPECT_EQ(ads.card(), AdOverlay::Card::Bonus) << c.name;
        EXPECT_EQ(ads.rewardSecondsLeft(), 0.f) << c.name;
        std::vector<bool> taken;
        for (eng::Vec2 p : c.clicks) taken.push_back(ads.takeTouch(p, kVisible));
        EXPECT_EQ(taken.front(), true) << c.name << ": the card takes the touch";
        EXPECT_EQ(success, c.success) << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
        EXPECT_EQ(ads.blocksInput(), c.success + c.failure == 0) << c.name;
        EXPECT_EQ(covers, 0) << c.name << ": the game's own card covers nothing";
    }
    // A script's answer ends the card as the ad service's would.
    AdOverlay ads(AdMode::None);
    int answers = 0;
    ads.setRewardHandler([&](bool taken) { answers += taken ? 1 : 100; });
    ads.showRewarded();
    ads.answerRewarded(true);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(ads.card(), AdOverlay::Card::None);
}

namespace {

struct Extent {
    std::size_t quads = 0;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    void add(const eng::Vertex& v) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
};

// Where the textured quads land, all of them and those of each texture (the card's pictures
// come from the game's atlas, its words from the language's font).
class TexturedExtent : public eng::NullRenderBackend {
public:
    void drawBatch(const eng::Texture* texture, eng::BlendMode blend, const eng::Quad* quads, std::size_t count) override {
        NullRenderBackend::drawBatch(texture, blend, quads, count);
        if (!texture) return;
        for (std::size_t i = 0; i < count; ++i)
            for (Extent* e : {&all, &byTexture[texture]}) {
                ++e->quads;
                for (const eng::Vertex* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr}) e->add(*v);
            }
    }
    Extent all;
    std::map<const eng::Texture*, Extent> byTexture;
};

}  // namespace

// The card wears the game's pictures and font, in the language, and stays within the screen
// and around its buttons at a 2:3 frame, the tallest frame and a narrow one.
TEST(NoAdNetwork, TheBonusCardIsDrawnFromTheGamesArtInBothLanguages) {
    eng::FileUtils::instance().setResourceRoot(GR_RESOURCE_DIR);
    eng::installResourceLoaders();
    ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("Scenes.plist"));
    for (const eng::Rect& visible : {kVisible, eng::Rect(0, 0, 640, 1493), eng::Rect(40, 0, 520, 960)})
        for (const char* language : {"en", "zh"}) {
            const std::string what = std::string(language) + " at " + std::to_string(int(visible.size.width)) + "x" +
                                     std::to_string(int(visible.size.height));
            AdOverlay ads(AdMode::None);
            ads.setLanguage(language);
            EXPECT_EQ(ads.bonusCard().title(), std::string(language) == "zh" ? "奖励 +50" : "Bonus +50") << what;
            ads.showRewarded();
            TexturedExtent drawn;
            eng::RenderQueue queue;
            queue.begin(&drawn, static_cast<int>(visible.maxX()), static_cast<int>(visible.maxY()),
                        eng::AffineTransform::identity());
            ads.draw(queue, visible);
            queue.end();
            // Panel (3), rays, prize, ribbon, button and its word, close face; and the title's
            // letters ("Bonus +50": 8, "奖励 +50": 5) from the font's page.
            const std::string fontPage = std::string(language) + "/font1.png";
            const Extent title = drawn.byTexture[eng::TextureCache::instance().addImage(fontPage)];
            EXPECT_EQ(drawn.all.quads - title.quads, 9u) << what;
            EXPECT_EQ(title.quads, std::string(language) == "zh" ? 5u : 8u) << what;
            const eng::Rect card = BonusCard::cardRect(visible);
            EXPECT_GE(drawn.all.minX, visible.minX()) << what;
            EXPECT_LE(drawn.all.maxX, visible.maxX()) << what;
            // The ribbon and the close face may stand out of the panel, but not far.
            EXPECT_GE(drawn.all.minY, card.minY() - 1.f) << what;
            EXPECT_LE(drawn.all.maxY, card.maxY() + 60.f) << what;
            // The title sits on the ribbon, inside its folds, centred.
            const float scale = card.size.width / 560.f;
            EXPECT_LE(title.maxX - title.minX, 340.f * scale) << what;
            EXPECT_NEAR((title.minX + title.maxX) * 0.5f, card.midX(), 4.f) << what;
            EXPECT_GE(title.minY, card.maxY() - 60.f * scale) << what;
            for (const eng::Rect& button : {BonusCard::takeRect(visible), BonusCard::closeRect(visible)}) {
                EXPECT_TRUE(visible.containsPoint(centre(button))) << what;
                EXPECT_GE(button.size.width, 60.f) << what << ": a thumb's size";
            }
            EXPECT_FALSE(BonusCard::takeRect(visible).intersects(BonusCard::closeRect(visible))) << what;
        }
}

namespace {

struct WindowRun {
    int status = -1;
    std::string log;
    std::optional<eng::Image> shot;
};

// Plays `script` in the real window at 480x720 with the ads asked for, from a fresh data
// folder; the script's last screenshot goes to `shot.png`.
WindowRun playInWindow(const std::string& name, const std::string& adsOption, const std::string& script) {
    const std::string scriptFile = tempPath(name + ".scn"), shot = tempPath(name + ".png"), log = tempPath(name + ".txt");
    std::ofstream(scriptFile) << script << "screenshot " << shot << "\n";
    const std::string cmd = onVirtualDisplay("800x1000") + GR_DESKTOP_EXE + " " + adsOption +
                            " --frame 480x720 --lang en --clock 1798027200 --fast --data " + tempPath(name + "-data") +
                            " --script " + scriptFile + " > " + log + " 2>&1";
    WindowRun run;
    run.status = std::system(cmd.c_str());
    run.log = slurp(log);
    if (std::optional<std::string> bytes = eng::FileUtils::readFile(shot)) run.shot = eng::Image::decode(*bytes, shot);
    std::remove(shot.c_str());
    std::remove(log.c_str());
    std::remove(scriptFile.c_str());
    return run;
}

// The share of the banner strip's pixels (the bottom tenth of a 720-row frame) of the stand-in
// banner's yellow, at any brightness (a card over it dims it).
double yellowInBannerStrip(const eng::Image& image) {
    const eng::Rect strip = bannerStrip(kVisible);
    const int rows = static_cast<int>(strip.size.height * image.height / kVisible.size.height);
    int yellow = 0, all = 0;
    for (int y = image.height - rows + 4; y < image.height - 4; ++y)
        for (int x = 8; x < image.width - 8; x += 3) {
            const uint8_t* p = image.pixels() + (static_cast<std::size_t>(y) * image.width + x) * 4;
            const float r = p[0], g = p[1], b = p[2];
            yellow += r > 60 && g > 0.75f * r && g < 0.95f * r && b < 0.5f * r;
            ++all;
        }
    return all ? static_cast<double>(yellow) / all : 0.0;
}

// A saved level 1 the classic screen resumes from the menu, paused once it plays.
const char* const kPause =
    "snapshot\n1122334455\n1122334455\n2233445511\n2233445511\n3344551122\n"
    "3344551122\n4455112233\n4455112233\n5511223344\n5511223344\n"
    "wait 2.5\n"
    "press btn_main_start_bg\n"
    "wait 2\n"
    "press box_pause\n"
    "wait 1\n"
    "expect popups == [\"Pauselayer\"]\n";

}  // namespace

TEST(NoAdNetworkWindow, PauseShowsNoCardAndTheBannerStripIsTheGames) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const WindowRun none = playInWindow("pause-none", "",
                                        std::string(kPause) + "expect ads.card == null\nexpect ads.banner == false\n");
    ASSERT_EQ(none.status, 0) << none.log;
    ASSERT_TRUE(none.shot) << none.log;
    EXPECT_LT(yellowInBannerStrip(*none.shot), 0.02);
    // The stand-ins, asked for: the interstitial over the pause, and the banner under it.
    const WindowRun standIn =
        playInWindow("pause-stand-in", "--ads stand-in",
                     std::string(kPause) + "expect ads.card == \"interstitial\"\nexpect ads.banner == true\n");
    ASSERT_EQ(standIn.status, 0) << standIn.log;
    ASSERT_TRUE(standIn.shot) << standIn.log;
    EXPECT_GT(yellowInBannerStrip(*standIn.shot), 0.5);
}

// "Watch" in the shop brings its card in the same frame, and taking the bonus pays the 50
// through the host's reward entry point; the stand-in's rewarded card is drawn at once too.
TEST(NoAdNetworkWindow, WatchInTheShopShowsTheCardAtOnce) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const eng::Vec2 take = centre(BonusCard::takeRect(kVisible));
    const std::string shop =
        "wait 3\n"
        "back\n"  // a first launch opens the help page
        "wait 1\n"
        "press btn_box_shop\n"
        "wait 2.5\n"
        "press btn_back_1\n"
        "frames 1\n";
    char tapTake[64];
    std::snprintf(tapTake, sizeof tapTake, "tap %.0f %.0f\n", take.x, take.y);
    const WindowRun none =
        playInWindow("watch-none", "", shop + "expect ads.card == \"bonus\"\nscreenshot " + tempPath("bonus.png") + "\n" +
                                           tapTake + "frames 2\nexpect ads.card == null\nexpect progress.numBombs == 70\n");
    ASSERT_EQ(none.status, 0) << none.log;
    std::optional<std::string> bytes = eng::FileUtils::readFile(tempPath("bonus.png"));
    ASSERT_TRUE(bytes);
    std::optional<eng::Image> card = eng::Image::decode(*bytes, "bonus.png");
    ASSERT_TRUE(card);
    // The take button's green pill is on screen (480x720: three quarters of design units).
    const int x = static_cast<int>(take.x * 0.75f), y = static_cast<int>((960.f - take.y) * 0.75f);
    const uint8_t* p = card->pixels() + (static_cast<std::size_t>(y) * card->width + x - 40) * 4;
    EXPECT_TRUE(p[1] > 150 && p[0] < 150 && p[2] < 150) << "green at the button, found " << int(p[0]) << ","
                                                         << int(p[1]) << "," << int(p[2]);
    const WindowRun standIn = playInWindow("watch-stand-in", "--ads stand-in", shop + "expect ads.card == \"rewarded\"\n");
    ASSERT_EQ(standIn.status, 0) << standIn.log;
    ASSERT_TRUE(standIn.shot);
    // The stand-in's card is cream where the shop's panel had its pink frame: it is drawn.
    const eng::Rect cardBox = AdOverlay::cardRect(kVisible);
    const int cx = static_cast<int>((cardBox.minX() + 12) * 0.75f), cy = static_cast<int>((960.f - cardBox.midY()) * 0.75f);
    const uint8_t* q = standIn.shot->pixels() + (static_cast<std::size_t>(cy) * standIn.shot->width + cx) * 4;
    EXPECT_TRUE(q[0] > 230 && q[1] > 230 && q[2] > 220) << "the card, found " << int(q[0]) << "," << int(q[1]) << ","
                                                        << int(q[2]);
}
