// The event queues: record forms, the stored copy as master, both storage forms, damaged
// stored text and the size cap.
#include "tests/analytics/AnalyticsFixture.h"

#include "game/analytics/AnalyticsCodec.h"
#include "game/progress/Base64.h"
#include "game/progress/Md5.h"
#include "game/progress/SimpleEncode.h"

using QueueTest = AnalyticsFixture;

TEST_F(QueueTest, FirstLaunchRecordIsStoredInCompactForm) {
    lmAnalysis::sharedlmAnalysis()->game_start_push(1700000000);
    EXPECT_EQ(stored("game_start"), "[{\"start_time\":\"1700000000\"}]\n");
    Json::Value q = lmDataVector::sharedlmDataVector()->get_game_start();
    ASSERT_TRUE(q.isArray());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]["start_time"].asString(), "1700000000");
    // No frame ended: the push handed the file to its writer itself.
    eng::PreferenceFile::instance().waitForWriter();
    const auto onDisk = eng::FileUtils::readFile(eng::PreferenceFile::instance().path());
    ASSERT_TRUE(onDisk.has_value()) << "a push hands the file to the writer at once";
    EXPECT_NE(onDisk->find("[{\"start_time\":\"1700000000\"}]"), std::string::npos) << *onDisk;
}

TEST_F(QueueTest, RecordsOfEachKindCarryTheirMembers) {
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    a->launchTime = 1699999000;
    a->levels_info_push(1699999100, 1699999200, -1, 7, 95);
    a->levels_info_push(1699999300, 1699999400, 1, 8, 12);
    a->items_info_push(2, 1, -1, 8, "GameScene", 1699999350);
    a->hero_info_push(3, 4, 1, 1699999360);
    coins_info_push(5, 30, 1699999370.9f);

    EXPECT_EQ(stored("levels_info"),
              "[{\"end\":\"1699999200\",\"flag\":\"-1\",\"level\":\"7\",\"runtime\":\"95\",\"start\":\"1699999100\","
              "\"stp\":\"1699999000\"},"
              "{\"end\":\"1699999400\",\"flag\":\"1\",\"level\":\"8\",\"runtime\":\"12\",\"start\":\"1699999300\","
              "\"stp\":\"1699999000\"}]\n");
    EXPECT_EQ(stored("items_info"),
              "[{\"id\":\"2\",\"level\":\"8\",\"num\":\"1\",\"scene\":\"GameScene\",\"time\":\"1699999350\","
              "\"usetype\":\"-1\"}]\n");
    EXPECT_EQ(stored("hero_info"), "[{\"id\":\"3\",\"level\":\"4\",\"state\":\"1\",\"time\":\"1699999360\"}]\n");
    // The float clock is truncated to whole seconds (float precision near 1.7e9 is 128 s).
    Json::Value coins = parse(stored("coins_info"));
    EXPECT_EQ(coins[0]["id"].asString(), "5");
    EXPECT_EQ(coins[0]["num"].asString(), "30");
    EXPECT_EQ(coins[0]["time"].asString(), std::to_string(static_cast<unsigned long>(1699999370.9f)));
    EXPECT_EQ(countLog("the level info is : [{\"end\":\"1699999200\""), 2);
}

TEST_F(QueueTest, ItemUsesKeepTheirOrder) {
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    a->items_info_push(1, 1, -1, 3, "GameScene", 100);
    a->items_info_push(4, 1, -1, 3, "GameScene", 101);
    Json::Value q = parse(stored("items_info"));
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0]["id"].asString(), "1");
    EXPECT_EQ(q[1]["id"].asString(), "4");
    EXPECT_EQ(lmDataVector::sharedlmDataVector()->get_items_info(), q);
}

TEST_F(QueueTest, StoredCopyIsTheMaster) {
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    a->game_start_push(1);
    // Someone else (an upload, another tool) changes the stored copy: the next push builds on it.
    eng::PreferenceFile::instance().setString("game_start", "[{\"start_time\":\"7\"}]\n");
    a->game_start_push(2);
    Json::Value q = lmDataVector::sharedlmDataVector()->get_game_start();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0]["start_time"].asString(), "7");
    EXPECT_EQ(q[1]["start_time"].asString(), "2");

    // Cleared after an upload: the next push starts a new array of one.
    eng::PreferenceFile::instance().setString("game_start", "");
    a->game_start_push(3);
    EXPECT_EQ(stored("game_start"), "[{\"start_time\":\"3\"}]\n");
}

TEST_F(QueueTest, QueuesSurviveARestart) {
    lmAnalysis::sharedlmAnalysis()->items_info_push(1, 1, -1, 2, "GameScene", 50);
    lmAnalysis::sharedlmAnalysis()->game_start_push(40);
    reboot();
    lmDataVector* q = lmDataVector::sharedlmDataVector();
    EXPECT_EQ(q->get_items_info().size(), 1u) << "loaded when the singleton is made";
    EXPECT_EQ(q->get_game_start().size(), 1u);
    EXPECT_TRUE(q->get_levels_info().isNull());
    EXPECT_TRUE(q->isHaveDataSaveFile());
}

TEST_F(QueueTest, EncodedStorageHidesKeyAndTextAndRoundTrips) {
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    a->setLmFlag(true);
    a->game_start_push(1700000000);
    a->game_start_push(1700000001);

    auto& file = eng::PreferenceFile::instance();
    EXPECT_FALSE(file.hasKey("game_start"));
    const std::string key = md5Hex("game_start");
    ASSERT_TRUE(file.hasKey(key));
    // The stored text is Base64 of the scrambled compact text of the encoded records.
    const std::string text = simple_decode(Base64Decode(file.getString(key)));
    Json::Value q = parse(text);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(text, writeCompactJson(q));
    EXPECT_EQ(Base64Decode(q[1][a->lmMD5Encode("start_time")].asString()), simple_encode("1700000001"));
    EXPECT_EQ(a->loadDataFromLocal("game_start"), text);
    EXPECT_EQ(file.getString(key).find("start_time"), std::string::npos);

    // And the encoded copy is what a restart loads.
    reboot();
    lmAnalysis::sharedlmAnalysis()->setLmFlag(true);
    EXPECT_EQ(lmDataVector::sharedlmDataVector()->get_game_start().size(), 2u);
}

TEST_F(QueueTest, DamagedStoredTextIsDroppedOnceAndTheRecordStartsAFreshArray) {
    const std::vector<std::string> damaged = {
        "not json at all", "[{\"start_time\":\"1\"}", "{\"start_time\":\"1\"}\n", "[1,2,3]\n", "\"text\"\n",
        "[{\"start_time\":\"1\"},[]]\n",
        // Deeper than the JSON reader goes: once this ended every launch before its first frame.
        std::string(2000, '[') + std::string(2000, ']') + "\n"};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        reboot();
        log_->take();
        eng::PreferenceFile::instance().setString("game_start", text);
        // Loading at creation and the push itself both see the bad text; it is reported once.
        lmAnalysis::sharedlmAnalysis()->game_start_push(9);
        EXPECT_EQ(stored("game_start"), "[{\"start_time\":\"9\"}]\n");
        EXPECT_EQ(countLog("stored queue game_start"), 1);
        lmAnalysis::sharedlmAnalysis()->game_start_push(10);
        EXPECT_EQ(parse(stored("game_start")).size(), 2u);
        EXPECT_EQ(countLog("stored queue game_start"), 1);
    }
}

TEST_F(QueueTest, NeverConfirmedQueueKeepsTheNewestThousand) {
    // A thousand records from launches whose uploads never got through.
    Json::Value old(Json::arrayValue);
    for (int i = 0; i < 1000; ++i) {
        Json::Value record;
        record["start_time"] = std::to_string(i);
        old.append(record);
    }
    eng::PreferenceFile::instance().setString("game_start", writeCompactJson(old));

    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    a->game_start_push(5000);
    a->game_start_push(5001);
    Json::Value q = parse(stored("game_start"));
    ASSERT_EQ(q.size(), 1000u);
    EXPECT_EQ(q[0]["start_time"].asString(), "2") << "the two oldest went";
    EXPECT_EQ(q[997]["start_time"].asString(), "999");
    EXPECT_EQ(q[998]["start_time"].asString(), "5000");
    EXPECT_EQ(q[999]["start_time"].asString(), "5001");
    EXPECT_EQ(lmDataVector::sharedlmDataVector()->get_game_start().size(), 1000u);
}
