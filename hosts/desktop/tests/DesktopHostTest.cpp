// The desktop host's pieces that work without a window, and one smoke run with a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/host/HostCalls.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ScratchFolder.h"
#include "engine/render/Image.h"
#include "engine/render/TextureLoader.h"
#include "game/shell/PlatformInfo.h"
#include "hosts/common/AdOverlay.h"
#include "hosts/common/StandInHostMethods.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/InputRecorder.h"
#include "hosts/desktop/tests/Screenshots.h"
#include "hosts/desktop/tests/VirtualDisplay.h"

namespace {

// Everything a case writes goes into one private folder, removed when the test program ends.
std::string tempPath(const std::string& leaf) {
    // A local static: the folder is made on the first call and shared by every later one, so two
    // cases that pass the same leaf get the same path. Pick a leaf no other case uses, or remove
    // the file after use.
    static eng::ScratchFolder folder("gr-desktop-test");
    return folder.file(leaf);
}

using shots::slurp;

}  // namespace

// An empty string from parseDesktopOptions means success; otherwise it returns the reason for the
// refusal. The values here differ from the defaults the environment case below checks, so an
// option that was parsed but not stored would show up.
TEST(DesktopOptions, ParsesEveryOption) {
    const char* argv[] = {"gumdroprush", "--frame", "600x900", "--fullscreen", "--lang", "zh", "--data", "/tmp/d",
                          "--settings", "s.json", "--clock", "1700000000", "--resources", "/r",
                          "--screenshot", "shot.png", "--after", "2.5", "--record", "rec.scn", "--demo",
                          "--start", "classic", "--armature", "popup_pause", "--script", "walk.scn", "--fast",
                          "--renderer", "software", "--ads", "stand-in", "--reduced-motion"};
    DesktopOptions o;
    // The count comes from the array itself, so options can be added without touching a number.
    // Unlike main's argv there is no null pointer after the last entry: the parser has to stop at
    // the count.
    ASSERT_EQ(parseDesktopOptions(static_cast<int>(std::size(argv)), argv, o), "");
    EXPECT_EQ(o.frameWidth, 600);
    EXPECT_EQ(o.frameHeight, 900);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.lang, "zh");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.settingsFile, "s.json");
    EXPECT_DOUBLE_EQ(o.clockEpoch, 1700000000);
    EXPECT_EQ(o.resourceDir, "/r");
    EXPECT_EQ(o.screenshotFile, "shot.png");
    EXPECT_DOUBLE_EQ(o.screenshotAfter, 2.5);
    EXPECT_EQ(o.recordFile, "rec.scn");
    EXPECT_TRUE(o.demo);
    EXPECT_EQ(o.start, "classic");
    EXPECT_EQ(o.armature, "popup_pause");
    EXPECT_EQ(o.scriptFile, "walk.scn");
    EXPECT_TRUE(o.fast);
    EXPECT_EQ(o.renderer, RendererChoice::Software);
    EXPECT_EQ(o.ads, AdMode::StandIn);
    EXPECT_TRUE(o.reducedMotion);
}

TEST(DesktopOptions, RefusesBadValuesWithAReason) {
    // Each row is what follows the program's name. Rows with one known option, such as --data, end
    // where its value should be; 10x10 is well formed and is refused for its size alone; -1 is a
    // number but not a delay.
    const std::vector<std::vector<const char*>> bad = {
        {"--frame", "600"}, {"--frame", "600x"}, {"--frame", "10x10"}, {"--frame", "axb"},
        {"--lang", "fr"},   {"--clock", "soon"}, {"--after", "-1"},    {"--data"},
        {"--bogus"},        {"--start", "endless"}, {"--script"},
        {"--renderer", "vulkan"}, {"--renderer"}, {"--ads", "real"}, {"--ads"},
    };
    for (const auto& args : bad) {
        std::vector<const char*> argv = {"gumdroprush"};
        // The program's name stays at index 0, as in a real command line, so the row's option is
        // the first thing the parser looks at.
        argv.insert(argv.end(), args.begin(), args.end());
        DesktopOptions o;
        EXPECT_NE(parseDesktopOptions(static_cast<int>(argv.size()), argv.data(), o), "") << args[0];
    }
}

TEST(DesktopOptions, DefaultsComeFromTheEnvironment) {
    // Overwrites whatever the machine has set (the last argument, 1), so the result does not
    // depend on who runs the test. The change holds for the whole process until it is unset.
    setenv("XDG_DATA_HOME", "/xdg", 1);
    // LC_ALL outranks LC_MESSAGES and LANG in the POSIX locale order, so setting it settles the
    // language whatever the other two say. Only the leading zh matters for the expected result,
    // not the region or the encoding.
    setenv("LC_ALL", "zh_CN.UTF-8", 1);
    const char* argv[] = {"gumdroprush"};
    DesktopOptions o;
    ASSERT_EQ(parseDesktopOptions(1, argv, o), "");
    EXPECT_EQ(o.dataDir, "/xdg/gumdroprush");
    EXPECT_EQ(o.lang, "zh");
    EXPECT_EQ(o.frameWidth, 480);
    EXPECT_EQ(o.frameHeight, 720);
    EXPECT_EQ(o.renderer, RendererChoice::Automatic);
    EXPECT_EQ(o.ads, AdMode::None) << "a desktop has no ad network";
    // With XDG_DATA_HOME gone the data folder falls back to .local/share under HOME, the default
    // of the XDG base directory convention.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/p", 1);
    // German is not among the game's languages, so the option falls back to en rather than being
    // refused, unlike an explicit --lang fr.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    DesktopOptions o2;
    ASSERT_EQ(parseDesktopOptions(1, argv, o2), "");
    EXPECT_EQ(o2.dataDir, "/home/p/.local/share/gumdroprush");
    EXPECT_EQ(o2.lang, "en");
    unsetenv("LC_ALL");
}

// Automatic picks GL only where a GPU's render node opens: a node that is there but refuses
// the player (no access to the video group) leaves him on the software renderer too.
TEST(RendererChoice, AutomaticTakesGlOnlyWithARenderNodeThatOpens) {
    // The folder takes the place of the system's folder of GPU device nodes, and the steps below
    // add to it one at a time. Their order matters: each expectation relies on what the earlier
    // steps left there.
    const std::string folder = tempPath("dri");
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
    EXPECT_EQ(resolveRendererChoice(RendererChoice::Automatic, folder), RendererChoice::Software) << "empty folder";
    // A folder that does not exist is treated like an empty one, not as an error.
    EXPECT_EQ(resolveRendererChoice(RendererChoice::Automatic, folder + "/none"), RendererChoice::Software);
    std::ofstream(folder + "/card0") << "";
    EXPECT_EQ(resolveRendererChoice(RendererChoice::Automatic, folder), RendererChoice::Software)
        << "a display card is not a render node";
    std::ofstream(folder + "/renderD128") << "";
    // Mode 0 leaves the file present but impossible to open for an ordinary user, so a check for
    // mere existence would wrongly pick GL here.
    chmod((folder + "/renderD128").c_str(), 0);
    if (geteuid() != 0) {  // root opens it whatever its mode says
        EXPECT_EQ(resolveRendererChoice(RendererChoice::Automatic, folder), RendererChoice::Software);
    }
    // Now the owner may read and write it. An empty ordinary file is enough for GL, which shows
    // that the choice rests on the node's name and on opening it, not on asking a driver anything.
    chmod((folder + "/renderD128").c_str(), 0600);
    EXPECT_EQ(resolveRendererChoice(RendererChoice::Automatic, folder), RendererChoice::Gl);
    // What the player asks for is taken as it is.
    EXPECT_EQ(resolveRendererChoice(RendererChoice::Software, folder), RendererChoice::Software);
    // An explicit GL is not turned into software even where no node exists; the fallback belongs
    // to Automatic alone.
    EXPECT_EQ(resolveRendererChoice(RendererChoice::Gl, folder + "/none"), RendererChoice::Gl);
}

TEST(InputRecorder, WritesAScriptTheRunnerReplaysFrameForFrame) {
    std::string path = tempPath("rec.scn");
    {
        // The inner scope is needed: the recorder's destructor writes the closing quit, so the
        // file is complete only after the brace, and it must not be read before.
        InputRecorder rec;
        ASSERT_TRUE(rec.open(path, "frame 480x720\nlang en"));
        // Passing time is added up and written as one wait line when the next event comes: 90
        // frames of 1/60 s become "wait 1.5000", and four decimals hide the rounding of the sum.
        for (int i = 0; i < 90; ++i) rec.advance(1.0 / 60);  // 1.5 s of frames
        // Positions are written with one decimal. 120.25 is exact in binary and lies halfway, so
        // it is rounded to the even digit and reads 120.2, not 120.3.
        rec.tap({120.25f, 300.5f});
        rec.back();  // no time passed: no wait line
        rec.advance(0.5);
        rec.background();
        // Time in the background counts as well, so a replay stays away as long as the player did.
        rec.advance(2);
        rec.foreground();
    }  // destruction closes with quit
    // Each line of the header given to open becomes a comment, and boot follows before any event.
    // No time passes after foreground, so quit comes without a wait line.
    EXPECT_EQ(slurp(path),
              "# frame 480x720\n# lang en\nboot\nwait 1.5000\ntap 120.2 300.5\nback\nwait 0.5000\nbackground\n"
              "wait 2.0000\nforeground\nquit\n");
    std::remove(path.c_str());
}

TEST(InputRecorder, UnwritablePathIsRefused) {
    InputRecorder rec;
    // The parent folder does not exist, so opening fails even for root, which a test built on file
    // permissions could not promise.
    EXPECT_FALSE(rec.open("/nonexistent-dir/x/rec.scn", ""));
    rec.tap({1, 2});  // harmless when closed
    EXPECT_FALSE(rec.isOpen());
}

TEST(AdOverlay, RewardedCardSucceedsOnlyWhenWatchedToTheEnd) {
    const eng::Rect visible(0, 0, 640, 960);
    struct Case {
        const char* name;
        // The card lasts five seconds: 300 frames reach the end, 120 frames are two seconds, and
        // 294 frames are 4.9 s, just short of it.
        int watchFrames;  // at 60 per second
        bool clickClose;
        int expectSuccess, expectFailure;
    } cases[] = {
        {"watched", 300, false, 1, 0},
        {"closed early", 120, true, 0, 1},
        {"not yet over", 294, false, 0, 0},
    };
    for (const Case& c : cases) {
        AdOverlay ads(AdMode::StandIn);
        int success = 0, failure = 0;
        // The card sends the game to the background while it plays, and brings it back
        // before the reward is answered.
        std::string events;
        // Both handlers append to one string, so the order of the calls is checked and not just
        // their number.
        ads.setCoverHandler([&](bool covered) { events += covered ? "cover " : "uncover "; });
        ads.setRewardHandler([&](bool watched) {
            (watched ? success : failure)++;
            events += "reward ";
        });
        ads.showRewarded();
        ASSERT_TRUE(ads.blocksInput());
        for (int f = 0; f < c.watchFrames; ++f) ads.update(1.f / 60);
        // A click on the card but not on the close box changes nothing (and is the card's while it is up).
        const bool up = ads.blocksInput();
        EXPECT_EQ(up, c.watchFrames < 300) << c.name;
        // The click lands near the card's lower edge, away from the close box. Its result says
        // whether the overlay took it: true while the card is up, false once it has gone and the
        // click is the game's again.
        EXPECT_EQ(up, ads.click({AdOverlay::cardRect(visible).midX(), AdOverlay::cardRect(visible).minY() + 5}, visible));
        if (c.clickClose) {
            eng::Rect x = AdOverlay::closeRect(visible);
            EXPECT_TRUE(ads.click({x.midX(), x.midY()}, visible));
        }
        EXPECT_EQ(success, c.expectSuccess) << c.name;
        EXPECT_EQ(failure, c.expectFailure) << c.name;
        EXPECT_EQ(ads.blocksInput(), c.expectSuccess + c.expectFailure == 0) << c.name;
        // A card still up has covered the game and done nothing more. A finished one uncovers
        // first and answers the reward second, whether it was watched or closed early.
        EXPECT_EQ(events, c.expectSuccess + c.expectFailure ? "cover uncover reward " : "cover ") << c.name;
        // Nothing fires twice once the card is gone; a card still up ends exactly once.
        ads.update(10);
        // Ten more seconds finish the 294-frame card, which goes from no answer to one. The other
        // two have already answered and must stay at one, so the sum is 1 in all three cases.
        EXPECT_EQ(success + failure, 1) << c.name;
    }
}

TEST(AdOverlay, InterstitialClosesOnAnyClickAndBannerDoesNotBlock) {
    const eng::Rect visible(0, 0, 640, 960);
    AdOverlay ads(AdMode::StandIn);
    ads.showBanner();
    EXPECT_TRUE(ads.bannerShown());
    EXPECT_FALSE(ads.blocksInput());
    // False passes the click on to the game: a banner alone takes no input.
    EXPECT_FALSE(ads.click({10, 10}, visible));
    ads.showInterstitial();
    ads.showRewarded();  // ignored while a card is up
    EXPECT_EQ(ads.card(), AdOverlay::Card::Interstitial);
    EXPECT_TRUE(ads.click({1, 1}, visible));
    // None, rather than Rewarded, also shows that the refused rewarded card was not kept waiting
    // behind the interstitial.
    EXPECT_EQ(ads.card(), AdOverlay::Card::None);
    ads.hideBanner();
    EXPECT_FALSE(ads.bannerShown());
}

TEST(AdOverlay, DrawsAboveTheGameInDesignUnits) {
    // The visible area starts at x 59 and is taller than the 640x960 frame, as on a narrow screen,
    // so drawing is tried with an area that is neither at the origin nor of the frame's shape.
    const eng::Rect visible(59, 0, 640, 1137);
    AdOverlay ads(AdMode::StandIn);
    // The null backend draws nothing; the queue still counts quads and batches, which is all this
    // case reads.
    eng::NullRenderBackend null;
    eng::RenderQueue queue;
    queue.begin(&null, 640, 960, eng::AffineTransform::identity());
    ads.draw(queue, visible);
    queue.end();
    EXPECT_EQ(queue.stats().quads, 0);  // nothing shown, nothing drawn
    ads.showBanner();
    ads.showRewarded();
    queue.begin(&null, 640, 960, eng::AffineTransform::identity());
    ads.draw(queue, visible);
    queue.end();
    EXPECT_GT(queue.stats().quads, 4);
    EXPECT_EQ(queue.stats().drawCalls, 1);  // all plain boxes: one batch
}

namespace {

// Where a card's words land: the font's quads (the card's boxes are drawn untextured).
class TextExtent : public eng::NullRenderBackend {
public:
    // Keeps the base class's own handling, then widens the extent by the four corners of each
    // textured quad. A null texture marks the card's plain boxes, which would otherwise stretch
    // the extent to the card itself and hide text that sticks out.
    void drawBatch(const eng::Texture* texture, eng::BlendMode blend, const eng::Quad* quads, std::size_t count) override {
        NullRenderBackend::drawBatch(texture, blend, quads, count);
        if (!texture) return;
        for (std::size_t i = 0; i < count; ++i)
            for (const eng::Vertex* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr}) {
                minX = std::min(minX, v->x), maxX = std::max(maxX, v->x);
                minY = std::min(minY, v->y), maxY = std::max(maxY, v->y);
            }
    }
    // Strictly greater: the starting extent is inside out (-1e9 against 1e9), so this stays false
    // until a textured quad with some width has been seen.
    bool drewText() const { return maxX > minX; }
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

}  // namespace

TEST(AdOverlay, CardsSayHowToCloseAndWhatWatchingGivesWithinTheCardInBothLanguages) {
    // The font comes from the game's resources, so the root and the loaders must be set before the
    // first draw. Both are process-wide and stay set for later cases.
    eng::FileUtils::instance().setResourceRoot(GR_RESOURCE_DIR);
    eng::installResourceLoaders();
    // A 2:3 frame and the tallest one the hosts give the game.
    for (const eng::Rect& visible : {eng::Rect(0, 0, 640, 960), eng::Rect(0, 0, 640, 1493)})
        for (const char* language : {"en", "zh"})
            for (bool rewarded : {false, true}) {
                const std::string what = std::string(language) + (rewarded ? " rewarded" : " interstitial") + " at " +
                                         std::to_string(static_cast<int>(visible.size.height));
                AdOverlay ads(AdMode::StandIn);
                ads.setLanguage(language);
                EXPECT_FALSE((rewarded ? ads.rewardHint() : ads.closeHint()).empty()) << what;
                rewarded ? ads.showRewarded() : ads.showInterstitial();
                TextExtent text;
                eng::RenderQueue queue;
                // With the identity transform the backend receives vertices in design units, so
                // they can be compared directly with cardRect below.
                queue.begin(&text, 640, static_cast<int>(visible.size.height), eng::AffineTransform::identity());
                ads.draw(queue, visible);
                queue.end();
                // Must stop the case here: with no text the extent is still inside out, and the
                // four bounds below would all pass, since 1e9 is not below minX and -1e9 is not
                // above maxX.
                ASSERT_TRUE(text.drewText()) << what;
                const eng::Rect card = AdOverlay::cardRect(visible);
                EXPECT_GE(text.minX, card.minX()) << what;
                EXPECT_LE(text.maxX, card.maxX()) << what;
                EXPECT_GE(text.minY, card.minY()) << what;
                EXPECT_LE(text.maxY, card.maxY()) << what;
            }
}

TEST(HostUrls, OnlyPlainWebAddressesAreOpened) {
    // The rules the rows pin down: the scheme is http or https in either case, something must
    // follow it, and a space or a line break refuses the whole address instead of being cut out or
    // escaped.
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://gumdroprush.example/", true}, {"http://a.b/c?d=1", true}, {"HTTPS://X.Y", true},
        {"file:///etc/passwd", false},          {"javascript:alert(1)", false}, {"https://", false},
        {"https://a b", false},                 {"https://a\nb", false},        {"--help", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.ok) << c.url;
}

TEST(HostMethods, AnswerTheGameAsTheDesktopAndTheBrowserCan) {
    // Set before the methods are called, so anything they write lands in the test's folder.
    eng::FileUtils::instance().setWritablePath(tempPath("host-methods"));
    AdOverlay ads(AdMode::StandIn);
    std::vector<std::string> opened;
    bool quit = false;
    StandInHostServices services;
    services.ads = &ads;
    services.channel = "web";
    // These callbacks hold references to locals of this case, while the methods are registered
    // with the process-wide HostCalls. They may be called only while this case runs.
    services.requestQuit = [&] { quit = true; };
    services.openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    registerStandInHostMethods(services);
    auto& host = eng::HostCalls::instance();
    const std::string cls = PlatformInfo::hostClassPath();
    // Finds a method by class, name and JNI signature, as the game does: "(Ljava/lang/String;)V"
    // takes a string and returns nothing, "()I" returns an int. A method that is not registered
    // fails the test and yields none, so the empty optional is never dereferenced.
    auto call = [&](const char* name, const char* sig, std::vector<std::string> args = {}) {
        auto m = host.find(cls, name, sig);
        EXPECT_TRUE(m.has_value()) << name;
        return m ? host.call(*m, args) : eng::HostValue::none();
    };
    call("openUrl", "(Ljava/lang/String;)V", {"https://gumdroprush.example/"});
    call("openUrl", "(Ljava/lang/String;)V", {"file:///etc/passwd"});
    // The file address was dropped before it reached services.openUrl, which would have recorded
    // it.
    EXPECT_EQ(opened, std::vector<std::string>{"https://gumdroprush.example/"});
    EXPECT_EQ(call("hasBannerAd", "()I").number, 1) << "the stand-in banner takes the bottom strip";
    call("showBannerAd", "()V");
    EXPECT_TRUE(ads.bannerShown());
    call("hideBannerAd", "()V");
    EXPECT_FALSE(ads.bannerShown());
    call("showAwardAd", "()V");
    EXPECT_EQ(ads.card(), AdOverlay::Card::Rewarded);
    std::string id = call("getDeviceID", "()Ljava/lang/String;").text;
    EXPECT_EQ(id.size(), 32u);  // the random installation id, nothing from the hardware
    EXPECT_EQ(call("getNetworkState", "()I").number, 1);
    EXPECT_EQ(call("getChannel", "()Ljava/lang/String;").text, "web");
    // Checked just before the exit call, so the quit below can come from nothing earlier in the
    // case.
    EXPECT_FALSE(quit);
    call("mobileexitgame", "()Ljava/lang/String;");
    EXPECT_TRUE(quit);
}

// Runs the real window host under a virtual X server with each renderer and looks at its
// screenshots: the known spots of the demo in both. How closely the two agree on the game's
// own screens is RendererAgreementTest's.
TEST(DesktopSmoke, EachRendererDrawsTheDemoRightWayUp) {
    ASSERT_TRUE(haveXvfbRun()) << "xvfb-run is not installed (scripts/deps.sh installs it)";
    for (const std::string renderer : {"gl", "software"}) {
        SCOPED_TRACE(renderer);
        std::string shot = tempPath("shot_" + renderer + ".png");
        std::string data = tempPath("data");
        // The log and the data folder have the same path for both renderers. The shell's
        // redirection empties the log on each run, but the second run starts with whatever data
        // the first one left.
        std::string log = tempPath("log.txt");
        std::string cmd = onVirtualDisplay("800x1000") + GR_DESKTOP_EXE + " --renderer " + renderer +
                          " --demo --frame 480x720 --clock 1700000000 --data " + data + " --screenshot " + shot +
                          " --after 0.5 > " + log + " 2>&1";
        int rc = std::system(cmd.c_str());
        ASSERT_EQ(rc, 0) << slurp(log);
        std::optional<std::string> bytes = eng::FileUtils::readFile(shot);
        ASSERT_TRUE(bytes.has_value());
        std::optional<eng::Image> image = eng::Image::decode(*bytes, shot);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, 480);
        EXPECT_EQ(image->height, 720);
        std::set<uint32_t> colours;
        const uint8_t* px = image->pixels();
        // Looks at every seventh pixel (4 bytes each), about 49,000 of the 345,600, and packs red,
        // green and blue into one number. A blank frame would give one colour or very few.
        for (std::size_t i = 0; i < image->byteSize(); i += 4 * 7)
            colours.insert(px[i] | px[i + 1] << 8 | px[i + 2] << 16);
        EXPECT_GT(colours.size(), 20u) << "the screenshot looks blank";
        // Known spots of the demo: the tinted background in a corner, and the green candy of the
        // bottom row's second column (centre at x 16, 120 up from the bottom), lit at 0.975.
        // Wrong y orientation, tint or premultiplication all move these.
        auto near = [&](int x, int y, int r, int g, int b) {
            const uint8_t* p = px + (static_cast<std::size_t>(y) * image->width + x) * 4;
            return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
        };
        EXPECT_TRUE(near(3, 3, 255, 228, 236));
        EXPECT_TRUE(near(16, 720 - 120, 88, 195, 97));
        EXPECT_TRUE(near(16, 120, 255, 228, 236));  // nothing mirrored into the top
        EXPECT_NE(slurp(log).find("first frame drawn"), std::string::npos);
        // Without a sound card the host says so in one line of its own; the sound library's
        // configuration errors stay out of the way.
        EXPECT_EQ(slurp(log).find("ALSA lib"), std::string::npos) << slurp(log);
        std::remove(shot.c_str());
        std::remove(log.c_str());
    }
}

// --armature shows a picture as the screens dress it: the words in the language asked for.
TEST(DesktopSmoke, AnArmatureWearsTheWordsOfTheLanguageAskedFor) {
    ASSERT_TRUE(haveXvfbRun()) << "xvfb-run is not installed (scripts/deps.sh installs it)";
    std::vector<eng::Image> shots;
    for (const char* language : {"en", "zh"}) {
        const std::string shot = tempPath(std::string("armature_") + language + ".png");
        const std::string log = tempPath(std::string("armature_") + language + ".txt");
        const std::string cmd = onVirtualDisplay("800x1000") + GR_DESKTOP_EXE + " --armature popup_pause --lang " +
                                language + " --frame 480x720 --data " + tempPath("armature_data") + " --screenshot " +
                                shot + " --after 1 > " + log + " 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(log);
        std::optional<std::string> bytes = eng::FileUtils::readFile(shot);
        ASSERT_TRUE(bytes.has_value()) << slurp(log);
        std::optional<eng::Image> image = eng::Image::decode(*bytes, shot);
        ASSERT_TRUE(image.has_value());
        shots.push_back(std::move(*image));
        std::remove(shot.c_str());
        std::remove(log.c_str());
    }
    // The loop below walks both pictures by the first one's size, so unequal sizes have to end the
    // case here.
    ASSERT_EQ(shots[0].byteSize(), shots[1].byteSize());
    // The title and the two buttons' words differ; the panel around them does not.
    std::size_t differing = 0;
    // Steps one pixel at a time and compares the red byte alone; a difference of up to 24 is
    // ignored as noise.
    for (std::size_t i = 0; i < shots[0].byteSize(); i += 4)
        if (std::abs(shots[0].pixels()[i] - shots[1].pixels()[i]) > 24) ++differing;
    // Of the 345,600 pixels of a 480x720 frame, more than 1,728 must differ for the words to have
    // changed, and fewer than 86,400 for the panel to have stayed the same.
    const std::size_t pixels = shots[0].byteSize() / 4;
    EXPECT_GT(differing, pixels / 200) << "the English and the Chinese pictures look the same";
    EXPECT_LT(differing, pixels / 4) << "more than the words changed";
}

TEST(DesktopSmoke, WithoutADisplayItSaysSoAndExitsTwo) {
    std::string log = tempPath("nodisplay.txt");
    // Removes the variables for this one command, leaving the test's own environment alone.
    // SDL_VIDEODRIVER goes too, because a driver named there could let SDL start without any
    // display.
    std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + GR_DESKTOP_EXE +
                      " --demo --data " + tempPath("nd") + " > " + log + " 2>&1";
    int rc = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code: an exit with 2 arrives as 512 on
    // Linux. WEXITSTATUS means something only after a normal exit, so that is asserted first.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 2) << slurp(log);
    // The message has to name the program that runs without a display, so the exit code is not the
    // only help the user gets.
    EXPECT_NE(slurp(log).find("gumdroprush-headless"), std::string::npos) << slurp(log);
    std::remove(log.c_str());
}
