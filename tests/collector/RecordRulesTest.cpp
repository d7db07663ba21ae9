// Which records the collector believes: the game's own forms pass; every change a forger can
// make to one (a member missing or extra, a number the game never writes, a time the device
// could not have had) sets it aside with its reason; a queue longer than the game keeps
// refuses the upload.
#include <gtest/gtest.h>

#include "game/shell/Settings.h"
#include "tests/support/UploadBodies.h"
#include "tools/collector/RecordRules.h"
#include "tools/collector/UploadCheck.h"

namespace {

// A fixed server time keeps the verdicts independent of the real clock. Play is set two hours
// earlier, at 1799992800, so the small offsets added to it stay in the past.
constexpr int64_t kServerNow = 1800000000;
constexpr long long kPlayed = kServerNow - 7200;

// id and num are taken as text and stored untouched, so a case can pass forms that are not plain
// decimals, such as "+1" or "0x32".
Json::Value coinRecord(const std::string& id, const std::string& num, long long time) {
    Json::Value record;
    record["id"] = id;
    record["num"] = num;
    record["time"] = std::to_string(time);
    return record;
}

// The record is taken by value, so the change works on a copy. The level and item shared by many
// cases stay as they were, whatever order the cases are built in.
template <typename Change>
Json::Value changed(Json::Value record, Change change) {
    change(record);
    return record;
}

}  // namespace

// Most forgeries are a passing record with one thing altered, so the reason given can be traced to
// that change. An empty reason means that the record is believed.
TEST(RecordRules, TheGamesOwnRecordsPassAndEveryForgeryIsSetAsideWithItsReason) {
    // This level runs from 10 to 100 seconds after the launch, which is 90 seconds. That is why a
    // runtime of 500 in a case below is more play than time passed.
    const Json::Value level = levelRecord(12, true, kPlayed + 10, kPlayed + 100, kPlayed);
    const Json::Value item = itemRecord(4, 12, kPlayed + 50);
    struct Case {
        const char* name;
        const char* queue;
        Json::Value record;
        std::string aside;
    };
    // The cases come in pairs around a rule where they can: a clock 6 hours ahead passes while one
    // 2 days ahead is set aside as ahead, and a draw prize of 8 passes while 9 does not. A new
    // rule in judgeRecord needs a passing and a failing entry here.
    const Case cases[] = {
        {"a launch", "game_start", launchRecord(kPlayed), ""},
        {"a level passed", "levels_info", level, ""},
        {"a level lost", "levels_info", levelRecord(3, false, kPlayed + 10, kPlayed + 20, kPlayed), ""},
        {"an item use", "items_info", item, ""},
        {"an ad reward", "coins_info", coinRecord("1", "50", kPlayed + 60), ""},
        {"a draw prize", "coins_info", coinRecord("2", "8", kPlayed + 60), ""},
        {"a daily gift", "coins_info", coinRecord("3", "5", kPlayed + 60), ""},
        {"a 30-move payout", "coins_info", coinRecord("4", "10", kPlayed + 60), ""},
        {"a 60-second payout", "coins_info", coinRecord("5", "1", kPlayed + 60), ""},
        {"a clock a few hours ahead", "game_start", launchRecord(kServerNow + 6 * 3600), ""},

        {"a member missing", "levels_info", changed(level, [](Json::Value& r) { r.removeMember("stp"); }),
         aside::kMembers},
        {"a member extra", "levels_info", changed(level, [](Json::Value& r) { r["score"] = "1240"; }), aside::kMembers},
        {"an empty record", "game_start", Json::Value(Json::objectValue), aside::kMembers},
        {"an item the game does not have", "items_info", changed(item, [](Json::Value& r) { r["id"] = "5"; }),
         aside::kValue},
        {"another scene", "items_info", changed(item, [](Json::Value& r) { r["scene"] = "ShopScene"; }), aside::kValue},
        {"two uses in one record", "items_info", changed(item, [](Json::Value& r) { r["num"] = "2"; }), aside::kValue},
        {"level zero", "levels_info", changed(level, [](Json::Value& r) { r["level"] = "0"; }), aside::kValue},
        {"a flag of 0", "levels_info", changed(level, [](Json::Value& r) { r["flag"] = "0"; }), aside::kValue},
        {"a level that ends before it starts", "levels_info",
         levelRecord(3, true, kPlayed + 100, kPlayed + 10, kPlayed), aside::kValue},
        {"more play time than time passed", "levels_info",
         changed(level, [](Json::Value& r) { r["runtime"] = "500"; }), aside::kValue},
        {"a number with a leading zero", "game_start",
         changed(launchRecord(kPlayed), [](Json::Value& r) { r["start_time"] = "0" + r["start_time"].asString(); }),
         aside::kValue},
        {"a number with a sign", "coins_info", coinRecord("+1", "50", kPlayed), aside::kValue},
        {"a number in hex", "coins_info", coinRecord("1", "0x32", kPlayed), aside::kValue},
        {"a draw prize the draw does not have", "coins_info", coinRecord("2", "9", kPlayed), aside::kValue},
        {"a payout over ten", "coins_info", coinRecord("4", "11", kPlayed), aside::kValue},
        {"a currency source the game does not have", "coins_info", coinRecord("6", "5", kPlayed), aside::kValue},
        {"a launch in 1970", "game_start", launchRecord(0), aside::kValue},
        {"a launch before the game's analytics existed", "game_start", launchRecord(kEarliestRecordTime - 1),
         aside::kValue},
        {"a launch two days ahead of the server", "game_start", launchRecord(kServerNow + 2 * 86400), aside::kAhead},
        {"a purchase", "iap_info", coinRecord("1", "1", kPlayed), aside::kQueue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The queue's name is judged along with the record, since the same members are read
        // differently in another queue: a coin-shaped record in iap_info is set aside for its
        // queue.
        EXPECT_EQ(judgeRecord(c.queue, c.record, kServerNow).aside, c.aside);
    }
}

// A launch is dated by its start and an item by its use. A level carries several times, and the
// one that counts is its end: kPlayed + 65 here, not its start at kPlayed + 5 or the launch at
// kPlayed.
TEST(RecordRules, ARecordIsDatedByItsOwnTime) {
    EXPECT_EQ(judgeRecord("game_start", launchRecord(kPlayed), kServerNow).time, kPlayed);
    EXPECT_EQ(judgeRecord("levels_info", levelRecord(1, true, kPlayed + 5, kPlayed + 65, kPlayed), kServerNow).time,
              kPlayed + 65)
        << "a level by its end";
    EXPECT_EQ(judgeRecord("items_info", itemRecord(1, 1, kPlayed + 9), kServerNow).time, kPlayed + 9);
}

TEST(RecordRules, AQueueLongerThanTheGameKeepsRefusesTheUploadOnceItIsSigned) {
    // Settings is one instance shared by the whole process, so values left by an earlier test are
    // cleared first.
    Settings::instance().resetToDefaults();
    CollectorConfig config;
    ASSERT_TRUE(loadCollectorConfig("", config, nullptr));
    // Both sides of the limit are tried: a queue of exactly kMaxQueueRecords is accepted and one
    // record more refuses the whole upload.
    for (std::size_t length : {kMaxQueueRecords, kMaxQueueRecords + 1}) {
        SCOPED_TRACE(length);
        Json::Value queues;
        // Each launch is a second later than the one before, so no two records in the queue are
        // alike.
        for (std::size_t i = 0; i < length; ++i) queues["game_start"].append(launchRecord(kPlayed + static_cast<long long>(i)));
        const std::string body = uploadBody(FakeInstallation(), kPlayed + 2000, queues);
        CheckedUpload upload;
        std::string reason;
        const UploadVerdict verdict = checkUpload(body, config, kServerNow, upload, &reason);
        EXPECT_EQ(verdict, length > kMaxQueueRecords ? UploadVerdict::QueueTooLong : UploadVerdict::Accepted) << reason;

        // Unsigned, it is only a bad signature: nothing of it is counted as the game's.
        std::string forged = body;
        // The text searched for is 7 characters long, so adding 7 lands on the first character of
        // the signature. Four characters replace four, which leaves the body's length and its JSON
        // form intact and only the signature wrong. The search needs the member written without a
        // space after the colon.
        forged.replace(forged.find("\"MD5\":\"") + 7, 4, "0000");
        // The overlong queue gets this verdict as well, which shows that the signature is judged
        // before the length.
        EXPECT_EQ(checkUpload(forged, config, kServerNow, upload, &reason), UploadVerdict::BadSignature);
    }
}
