// The bridge must never fail the game: a host without a method yields the default and one
// log line, and rewards land exactly as the shop expects them.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/PlatformFixture.h"

namespace {

using HostBridge = PlatformFixture;
using eng::HostValue;

// The fixture registers its host methods under kClass, so the bridge must look them up under the
// very same path, or the other tests here would find no method.
TEST_F(HostBridge, ClassPathIsTheGamesHostClass) { EXPECT_EQ(PlatformInfo::hostClassPath(), kClass); }

// One text getter of the bridge: the host method it asks for, the function to call, and the start
// of the line it logs.
struct StringGetter {
    const char* method;
    std::string (*call)();
    const char* logPrefix;
};

// Each getter goes through three hosts in turn: one without the method, one answering null, one
// answering text. The value line is logged in all three; only the missing method adds a line
// before it.
TEST_F(HostBridge, StringGettersReturnTheHostsTextAndLogIt) {
    const StringGetter getters[] = {
        {"getDeviceID", &PlatformInfo::getDeviceID, "DeviceID:"},
        {"getChannel", &PlatformInfo::getChannel, "Channel:"},
        {"getVersion", &PlatformInfo::getVersion, "Version:"},
    };
    for (const StringGetter& g : getters) {
        SCOPED_TRACE(g.method);
        {
            LogLines log;
            EXPECT_EQ(g.call(), "");
            ASSERT_EQ(log.lines.size(), 2u) << "the miss and the value line";
            // The miss names class, method and signature run together, so a method registered with
            // the wrong signature can be told from the log.
            EXPECT_EQ(log.lines[0], std::string("host method not found: ") + kClass + "." + g.method +
                                        "()Ljava/lang/String;");
            EXPECT_EQ(log.lines[1], g.logPrefix);
        }
        host(g.method, "()Ljava/lang/String;", HostValue::nullString());
        {
            LogLines log;
            EXPECT_EQ(g.call(), "") << "a null host string reads as empty";
            EXPECT_EQ(log.lines, std::vector<std::string>{g.logPrefix});
        }
        // Registering the same name and signature again replaces the earlier answer. The bytes
        // outside ASCII must come back, and be logged, unchanged.
        host(g.method, "()Ljava/lang/String;", HostValue::string("dev-42 \xe6\x98\x9f"));
        {
            LogLines log;
            EXPECT_EQ(g.call(), "dev-42 \xe6\x98\x9f");
            EXPECT_EQ(log.lines, std::vector<std::string>{std::string(g.logPrefix) + "dev-42 \xe6\x98\x9f"});
        }
    }
}

TEST_F(HostBridge, JavaStringCallsTheNamedMethodWithoutLogging) {
    host("getIMSI", "()Ljava/lang/String;", HostValue::string("460001"));
    LogLines log;
    EXPECT_EQ(PlatformInfo::getJavaString("getIMSI"), "460001");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(PlatformInfo::getJavaString(nullptr), "");
    EXPECT_EQ(PlatformInfo::getJavaString("getNothing"), "");
    // The single line belongs to the method the host lacks; a null name gives an empty string
    // without logging.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(HostBridge, NetworkStateIsMinusOneWithoutTheMethod) {
    LogLines log;
    // A missing method gives -1, which stays distinct from 0, an answer the host can really give.
    EXPECT_EQ(PlatformInfo::getNetworkState(), -1);
    EXPECT_EQ(log.lines.size(), 1u);
    // Same name with another signature is another method.
    host("getNetworkState", "()Ljava/lang/String;", HostValue::string("wifi"));
    // The method returning a string is not found by a lookup for one returning an int, so the
    // answer stays -1.
    EXPECT_EQ(PlatformInfo::getNetworkState(), -1);
    host("getNetworkState", "()I", HostValue::integer(0));
    EXPECT_EQ(PlatformInfo::getNetworkState(), 0);
    host("getNetworkState", "()I", HostValue::integer(3));
    EXPECT_EQ(PlatformInfo::getNetworkState(), 3);
}

// Only a host that says it shows no banner gets the banner's strip back: a missing method, one
// of another signature or one that failed keeps the layout of a host with banners.
TEST_F(HostBridge, BannerIsAssumedUnlessTheHostSaysItShowsNone) {
    // The order counts, as registrations pile up: the first case leaves the "()I" method missing,
    // and each later one replaces the "()I" answer before it.
    const struct {
        const char* what;
        const char* signature;
        HostValue answer;
        bool banner;
    } cases[] = {
        {"another signature", "()Ljava/lang/String;", HostValue::string("0"), true},
        {"a failed call", "()I", HostValue::failure(), true},
        {"banners shown", "()I", HostValue::integer(1), true},
        {"no banners", "()I", HostValue::integer(0), false},
    };
    {
        // Runs before the loop, while no hasBannerAd of any signature is registered.
        LogLines log;
        EXPECT_TRUE(PlatformInfo::hasBannerAd()) << "no method";
        EXPECT_EQ(log.lines.size(), 1u) << "the miss is logged";
    }
    for (const auto& c : cases) {
        host("hasBannerAd", c.signature, c.answer);
        EXPECT_EQ(PlatformInfo::hasBannerAd(), c.banner) << c.what;
    }
}

TEST_F(HostBridge, VoidCallsReachTheirHostMethods) {
    const std::pair<const char*, void (*)()> cases[] = {
        {"askAd", &PlatformInfo::askAd},           {"showAd", &PlatformInfo::showAd},
        {"showBannerAd", &PlatformInfo::showBannerAd}, {"hideBannerAd", &PlatformInfo::hideBannerAd},
        {"loadAwardAd", &PlatformInfo::loadAwardAd}, {"showAwardAd", &PlatformInfo::showAwardAd},
    };
    {
        LogLines log;
        for (const auto& c : cases) c.second();  // no host: nothing happens but the log
        // One line for each of the six missing methods.
        EXPECT_EQ(log.lines.size(), 6u);
    }
    for (const auto& c : cases) host(c.first, "()V");
    for (const auto& c : cases) c.second();
    // Exactly six entries, compared in order, show that each call reached its own host method
    // once. None takes arguments, so the recorded text is the bare name.
    ASSERT_EQ(calls.size(), 6u);
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i], cases[i].first);
}

TEST_F(HostBridge, ExitGameReturnsTheHostsAnswer) {
    EXPECT_EQ(PlatformInfo::mobileexitgame(), "");
    host("mobileexitgame", "()Ljava/lang/String;", HostValue::string("bye"));
    EXPECT_EQ(PlatformInfo::mobileexitgame(), "bye");
}

TEST_F(HostBridge, OpenUrlPassesTheUrlOrTheMakersPage) {
    host("openUrl", "(Ljava/lang/String;)V");
    PlatformInfo::jump2Url("https://example.org/help?a=1&b=2");
    // A null address opens a default page until maker_url is set. The setting is read at each
    // call, so the same null call below gives the new page.
    PlatformInfo::jump2Url(nullptr);
    Settings::instance().set("maker_url", "https://maker.example/games");
    PlatformInfo::jump2Url(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"openUrl https://example.org/help?a=1&b=2",
                                               "openUrl https://gumdroprush.example/",
                                               "openUrl https://maker.example/games"}));
}

// The code must be zh alone or zh followed by a separator: zh-CN and zh_TW match, zhx does not.
// Everything else here, the empty code included, falls back to en.
TEST_F(HostBridge, LanguageIsChineseOnlyForChineseDevices) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh", "zh"}, {"zh-CN", "zh"}, {"zh_TW", "zh"}, {"en", "en"},
        {"fr", "en"}, {"", "en"},      {"zu", "en"},    {"zhx", "en"},
    };
    for (const auto& [device, art] : cases) {
        eng::Application::setCurrentLanguage(device);
        EXPECT_EQ(PlatformInfo::getLanguage(), art) << '"' << device << '"';
    }
    EXPECT_TRUE(calls.empty()) << "the host is not asked";
}

TEST_F(HostBridge, RewardedAdSuccessPaysFiftyAndRaisesTheFlags) {
    ViveRazeManager* p = getViveRazeManager();
    // Raised first so that the reward has to lower it; the read below defaults to true, so a key
    // that was never written fails as well.
    store().setBoolForKey("isBuyOver", true);
    PlatformInfo::successAwardAd();
    // The balance starts at 20, and the reward adds 50.
    EXPECT_EQ(p->getNumBombs(), 70);
    EXPECT_FALSE(store().getBoolForKey("isBuyOver", true));
    EXPECT_EQ(p->getAwardWatched(), 1);
    EXPECT_EQ(p->getisAdFinished(), 1);
    // A second completion before the shop looks pays again; the flags stay single.
    PlatformInfo::successAwardAd();
    EXPECT_EQ(p->getNumBombs(), 120);
    EXPECT_EQ(p->getisAdFinished(), 1);
}

// A balance stored at the very top (a damaged or edited save) stays there: a reward
// saturates instead of wrapping into a debt.
TEST_F(HostBridge, RewardsOnABalanceAtTheTopKeepItThere) {
    ViveRazeManager* p = getViveRazeManager();
    // Ten below the largest int, so a reward of 50 would overshoot by 40. The gift that follows is
    // then added to a balance already at the limit.
    p->setNumBombs(2147483647 - 10);
    PlatformInfo::successAwardAd();
    EXPECT_EQ(p->getNumBombs(), 2147483647);
    PlatformInfo::get10stars();
    EXPECT_EQ(p->getNumBombs(), 2147483647);
}

TEST_F(HostBridge, RewardedAdFailurePaysNothing) {
    ViveRazeManager* p = getViveRazeManager();
    // Set to 1 beforehand, so the 0 at the end shows that a failure clears it. AwardWatched still
    // goes to 1: a failed ad counts as answered too.
    p->setisAdFinished(1);
    store().setBoolForKey("isBuyOver", true);
    PlatformInfo::failureAwardAd();
    EXPECT_EQ(p->getNumBombs(), 20);
    EXPECT_FALSE(store().getBoolForKey("isBuyOver", true));
    EXPECT_EQ(p->getAwardWatched(), 1);
    EXPECT_EQ(p->getisAdFinished(), 0);
}

TEST_F(HostBridge, DailyGiftAddsFiveAndMarksTheClaim) {
    ViveRazeManager* p = getViveRazeManager();
    PlatformInfo::buy10stars();
    EXPECT_EQ(p->getNumBombs(), 25);
    EXPECT_TRUE(store().getBoolForKey("isNewGiftHave"));
    // Adds five, as buy10stars does, whatever the number in the name: 20, then 25, then 30.
    PlatformInfo::get10stars();
    EXPECT_EQ(p->getNumBombs(), 30);
}

TEST_F(HostBridge, EntryPointsWaitForTheNextFrame) {
    ViveRazeManager* p = getViveRazeManager();
    Java_com_lumora_gumdroprush_gumdroprush_successAwardAd(nullptr, nullptr);
    Java_com_lumora_gumdroprush_gumdroprush_failureAwardAd(nullptr, nullptr);
    EXPECT_EQ(p->getNumBombs(), 20) << "nothing granted between frames";
    EXPECT_EQ(p->getAwardWatched(), 0);
    // Both callbacks only queue their work and run in the order they arrived: the success pays 50
    // and raises isAdFinished, then the failure lowers that flag but takes nothing back.
    EXPECT_EQ(eng::MainThreadQueue::instance().pending(), 2u);
    eng::MainThreadQueue::instance().runPending();
    EXPECT_EQ(p->getNumBombs(), 70);
    EXPECT_EQ(p->getisAdFinished(), 0) << "the later failure came last";
    EXPECT_EQ(p->getAwardWatched(), 1);
}

TEST_F(HostBridge, RewardSurvivesAKillRightAfterTheFrameThatGrantedIt) {
    getViveRazeManager();
    // Puts the state from before the reward on disk, so the 70 read at the end can only come from
    // the commit of the frame below.
    store().flush();
    Java_com_lumora_gumdroprush_gumdroprush_successAwardAd(nullptr, nullptr);
    // One frame: the queue runs first, the store commits at its end.
    eng::MainThreadQueue::instance().runPending();
    eng::PreferenceFile::instance().commitFrame();
    // The commit is finished by a writer in the background; without this wait the file could be
    // read before the reward is in it.
    eng::PreferenceFile::instance().waitForWriter();
    // A kill runs no exit save: read the disk through a store that never saw this run.
    eng::PreferenceFile::purge();
    // Both copies in memory have to go, the preference file's and the store's, or the reads below
    // could be answered without touching the disk.
    UserDefaultEncrypt::purgeSharedUserDefault();
    EXPECT_EQ(store().getIntegerForKey("numBombs"), 70);
    EXPECT_FALSE(store().getBoolForKey("isBuyOver", true));
}

}  // namespace
