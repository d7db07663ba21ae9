// Every gain of the item currency is recorded in coins_info as it is paid, with its source's
// id (CoinSources.h), what it paid (a draw's prize number) and the clock's whole second.
#include "game/menus/PrizeTable.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/PlatformInfo.h"
#include "tests/analytics/AnalyticsFixture.h"

class CurrencyGainTest : public AnalyticsFixture {};

TEST_F(CurrencyGainTest, AdsGiftsAndDrawPrizesAreRecordedAsTheyArePaid) {
    const long long second = static_cast<long long>(kLaunchSecond);
    PlatformInfo::successAwardAd();
    eng::Clock::instance().set(kLaunchSecond + 1);
    PlatformInfo::buy10stars();  // the daily gift's button
    eng::Clock::instance().set(kLaunchSecond + 2);
    grantPrize(3);
    grantPrize(7);  // a free bomb: recorded too, by its prize number
    PlatformInfo::failureAwardAd();  // pays nothing, records nothing
    EXPECT_EQ(stored("coins_info"),
              "[{\"id\":\"1\",\"num\":\"50\",\"time\":\"" + std::to_string(second) +
                  "\"},{\"id\":\"3\",\"num\":\"5\",\"time\":\"" + std::to_string(second + 1) +
                  "\"},{\"id\":\"2\",\"num\":\"3\",\"time\":\"" + std::to_string(second + 2) +
                  "\"},{\"id\":\"2\",\"num\":\"7\",\"time\":\"" + std::to_string(second + 2) + "\"}]\n");
}

TEST_F(CurrencyGainTest, TwoEqualGainsSecondsApartStayTwoRecords) {
    // The float clock of coins_info_push would give both the same time.
    PlatformInfo::successAwardAd();
    eng::Clock::instance().set(kLaunchSecond + 40);
    PlatformInfo::successAwardAd();
    const Json::Value coins = parse(stored("coins_info"));
    ASSERT_EQ(coins.size(), 2u);
    EXPECT_NE(coins[0]["time"], coins[1]["time"]);
}
