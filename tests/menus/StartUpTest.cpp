// Start-up shows the menu first: analytics (its launch record and the store write that goes
// with it, then the upload) starts only after the first frame has drawn the menu.
#include "engine/app/Director.h"
#include "engine/net/HttpClient.h"
#include "game/analytics/lmDataVector.h"
#include "game/menus/MainSceneLayer.h"
#include "tests/menus/MenuSession.h"

using StartUp = MenuSession;

TEST_F(StartUp, AnalyticsStartsAfterTheFirstFrameHasDrawnTheMenu) {
    recordHostCalls({"showBannerAd", "hideBannerAd", "loadAwardAd"});
    launch("en");
    EXPECT_TRUE(lmDataVector::sharedlmDataVector()->get_game_start().isNull()) << "no launch record yet";
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 0) << "no upload yet";

    frames(1);
    EXPECT_NE(menu(), nullptr);
    EXPECT_EQ(eng::Director::instance().getTotalFrames(), 1u);
    const Json::Value starts = lmDataVector::sharedlmDataVector()->get_game_start();
    ASSERT_TRUE(starts.isArray());
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 1);

    frames(5);
    EXPECT_EQ(lmDataVector::sharedlmDataVector()->get_game_start().size(), 1u) << "once per launch";
}
