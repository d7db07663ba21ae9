#pragma once
// Where a gain of the item currency came from: the "id" of a coins_info record. The game
// records every gain as it is paid; "num" is the currency paid, except for a lucky-draw prize,
// where it is the prize's number 1..8 (its free item prizes 6..8 pay no currency). The
// collection server reads the same ids (docs/collector.md), so they never change meaning.
enum class CoinSource {
    AdReward = 1,    // a rewarded ad watched to the end
    DrawPrize = 2,   // a lucky-draw prize
    DailyGift = 3,   // the daily gift claimed
    StepPayout = 4,  // the 30-move mode's result screen
    TimePayout = 5,  // the 60-second mode's result screen
};
constexpr int kFirstCoinSource = 1;
constexpr int kLastCoinSource = 5;
