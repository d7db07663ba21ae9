// Every record is stored once, whichever store holds it and however often it arrives: the same
// body again, the game's next launch sending old records with new ones, the same records from
// another installation, and two collectors receiving the same uploads at the same moment.
#include <thread>

#include "tests/collector/StoreFixture.h"

namespace {

// These two differ only in their identifier, so records kept apart between them are kept apart by
// that alone.
const FakeInstallation kPhone{"install-A"};
const FakeInstallation kOtherPhone{"install-B"};
constexpr long long kLaunch = 1800000000;

// Builds three records, one in each of three queues. Every call gives equal values, which lets a
// test send "the same records" again by simply calling it again.
Json::Value firstLaunchQueues() {
    Json::Value queues;
    queues["game_start"].append(launchRecord(kLaunch));
    queues["levels_info"].append(levelRecord(1, true, kLaunch + 5, kLaunch + 60, kLaunch));
    queues["items_info"].append(itemRecord(1, 1, kLaunch + 30));
    return queues;
}

// In the store's description a record's line is indented by two spaces under its upload's line.
// rfind with position 0 looks only at the start of the line, so spaces further in do not count.
std::size_t recordLines(const std::vector<std::string>& lines) {
    std::size_t n = 0;
    for (const std::string& line : lines) n += line.rfind("  ", 0) == 0;
    return n;
}

std::size_t uploadLines(const std::vector<std::string>& lines) { return lines.size() - recordLines(lines); }

}  // namespace

using ExactlyOnce = StoreFixture;

TEST_P(ExactlyOnce, TheSameBodyAgainStoresNothingNew) {
    const std::string body = uploadBody(kPhone, kLaunch + 61, firstLaunchQueues());
    StoreOutcome first = put(*store_, body);
    EXPECT_TRUE(first.newUpload);
    EXPECT_EQ(first.records, 3u);
    EXPECT_EQ(first.newRecords, 3u);
    // A repeat still reports the identifier of the upload stored the first time, so the caller can
    // tell which one it matched.
    for (int again = 0; again < 2; ++again) {
        StoreOutcome repeat = put(*store_, body);
        EXPECT_FALSE(repeat.newUpload);
        EXPECT_EQ(repeat.uploadId, first.uploadId);
        EXPECT_EQ(repeat.newRecords, 0u);
    }
    const auto lines = describe(*store_);
    EXPECT_EQ(uploadLines(lines), 1u);
    EXPECT_EQ(recordLines(lines), 3u);
}

TEST_P(ExactlyOnce, TheNextLaunchSendsTheOldRecordsAgainAndOnlyItsOwnAreNew) {
    put(*store_, uploadBody(kPhone, kLaunch + 61, firstLaunchQueues()));
    // The "0" never reached the game: its next launch sends everything again, plus its own.
    Json::Value queues = firstLaunchQueues();
    queues["game_start"].append(launchRecord(kLaunch + 3600));
    // The later post time and the extra record make this a different upload, so the three old
    // records have to be recognised one by one: 4 received, 1 new.
    StoreOutcome retry = put(*store_, uploadBody(kPhone, kLaunch + 3601, queues));
    EXPECT_TRUE(retry.newUpload);
    EXPECT_EQ(retry.records, 4u);
    EXPECT_EQ(retry.newRecords, 1u);
    const auto lines = describe(*store_);
    EXPECT_EQ(recordLines(lines), 4u);
    // The number after # is the record's place in its queue as sent, counted from 0. The old
    // launch was #0 in this body and was not stored again, so the new one keeps #1; its time is
    // 1800000000 + 3600.
    EXPECT_EQ(lines.back(), "  game_start #1: start_time=1800003600") << "filed under the upload that brought it";
}

TEST_P(ExactlyOnce, WhatMakesTwoRecordsOne) {
    put(*store_, uploadBody(kPhone, kLaunch + 61, firstLaunchQueues()));
    struct Case {
        const char* name;
        FakeInstallation installation;
        Json::Value queues;
        std::size_t newRecords;
    };
    Json::Value twins;  // two bombs in the same second on the same level: one record
    twins["items_info"].append(itemRecord(1, 2, kLaunch + 90));
    twins["items_info"].append(itemRecord(1, 2, kLaunch + 90));
    // Only the time differs from the item in firstLaunchQueues, 31 seconds after launch instead of
    // 30, and that is enough to make another record.
    Json::Value nextSecond;
    nextSecond["items_info"].append(itemRecord(1, 1, kLaunch + 31));
    Json::Value otherQueue;  // the same fields under another queue are another event
    otherQueue["share_info"].append(itemRecord(1, 1, kLaunch + 30));
    FakeInstallation otherApp = kPhone;
    otherApp.appName = "com.lumora.other";
    // The cases share one store and run in order, so each count is measured against the first
    // upload and whatever the earlier cases added.
    const Case cases[] = {
        {"the same records from another installation", kOtherPhone, firstLaunchQueues(), 3},
        {"the same device identifier in another app", otherApp, firstLaunchQueues(), 3},
        {"identical records in one upload", kPhone, twins, 1},
        {"a record one second later", kPhone, nextSecond, 1},
        {"the same fields in another queue", kPhone, otherQueue, 1},
    };
    // Raised before each use, so the post times run from kLaunch + 101 to kLaunch + 105 and no
    // case repeats an earlier upload's.
    long long second = kLaunch + 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(put(*store_, uploadBody(c.installation, ++second, c.queues)).newRecords, c.newRecords);
    }
}

// Long queues are written many rows a statement: the counts stay exact for each queue across
// the statements' seams, twins on a seam included.
TEST_P(ExactlyOnce, LongQueuesCountEachNewRecordOnce) {
    auto items = [](int count) {
        Json::Value queue;
        for (int i = 0; i < count; ++i) queue.append(itemRecord(1 + i % 3, 1 + i % 2, kLaunch + 10 + i));
        return queue;
    };
    Json::Value before;
    before["items_info"] = items(300);
    ASSERT_EQ(put(*store_, uploadBody(kPhone, kLaunch + 2000, before)).newRecords, 300u);

    Json::Value queues;
    queues["items_info"] = items(700);
    queues["items_info"][512] = queues["items_info"][511];  // a twin on a seam, among the new
    for (int i = 0; i < 300; ++i) queues["levels_info"].append(levelRecord(1 + i, true, kLaunch + i, kLaunch + i + 1, kLaunch));
    const StoreOutcome outcome = put(*store_, uploadBody(kPhone, kLaunch + 3000, queues));
    EXPECT_EQ(outcome.records, 1000u);
    EXPECT_EQ(outcome.newRecords, 699u);
    ASSERT_EQ(outcome.queues.size(), 2u);
    for (const QueueOutcome& queue : outcome.queues) {
        SCOPED_TRACE(queue.queue);
        const bool isItems = queue.queue == "items_info";
        EXPECT_EQ(queue.records, isItems ? 700u : 300u);
        EXPECT_EQ(queue.stored, isItems ? 399u : 300u);
    }
    EXPECT_EQ(recordLines(describe(*store_)), 999u);
    EXPECT_EQ(put(*store_, uploadBody(kPhone, kLaunch + 3000, queues)).newRecords, 0u);
}

// Here the body itself is new, so it can only be recognised through its records. When none of them
// is new, the upload gets no line of its own either; one new record, as in the next-launch test,
// is enough to keep it.
TEST_P(ExactlyOnce, AnUploadOfOnlyStoredRecordsLeavesNoTrace) {
    put(*store_, uploadBody(kPhone, kLaunch + 61, firstLaunchQueues()));
    // A new profile (another post time) around records all stored before.
    StoreOutcome late = put(*store_, uploadBody(kPhone, kLaunch + 7200, firstLaunchQueues()));
    EXPECT_FALSE(late.newUpload);
    EXPECT_EQ(late.newRecords, 0u);
    EXPECT_EQ(uploadLines(describe(*store_)), 1u);
}

TEST_P(ExactlyOnce, ValuesThatLookLikeSqlAreStoredAsTheyCame) {
    FakeInstallation tricky{"x'); DROP TABLE records; --"};
    tricky.language = "\"quoted\" \\ {braces,comma}";
    Json::Value queues;
    Json::Value record;
    record["id"] = "1' OR '1'='1";
    record["num"] = "{\"a\",\"b\"}";
    record["time"] = "\xe4\xb8\xad\xe6\x96\x87";
    queues["coins_info"].append(record);
    EXPECT_EQ(put(*store_, uploadBody(tricky, kLaunch, queues)).newRecords, 1u);
    EXPECT_EQ(put(*store_, uploadBody(tricky, kLaunch, queues)).newRecords, 0u);
    const auto lines = describe(*store_);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("device_id=x'); DROP TABLE records; --"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("language=\"quoted\" \\ {braces,comma}"), std::string::npos) << lines[0];
    // Stored exactly, and set aside: these are not numbers the game writes.
    EXPECT_EQ(lines[1], "  coins_info #0: id=1' OR '1'='1 num={\"a\",\"b\"} time=\xe4\xb8\xad\xe6\x96\x87"
                        " (set aside: value)");
}

TEST_P(ExactlyOnce, TwoCollectorsReceivingTheSameUploadsAtOnceStoreEachRecordOnce) {
    // Separate handles, as two processes have: nothing is shared but the database. Each has
    // several workers storing at once, as a collector's do: their uploads share commits, and
    // each caller must still learn what its own upload added.
    std::unique_ptr<RecordStore> second = open();
    ASSERT_NE(second, nullptr);
    constexpr int kInstallations = 30;
    std::vector<std::string> bodies;
    for (int i = 0; i < kInstallations; ++i) {
        FakeInstallation phone{"install-" + std::to_string(i)};
        Json::Value queues = firstLaunchQueues();
        for (int level = 2; level < 12; ++level) {
            queues["levels_info"].append(levelRecord(level, level % 3 != 0, kLaunch + level * 100,
                                                     kLaunch + level * 100 + 50, kLaunch));
        }
        bodies.push_back(uploadBody(phone, kLaunch + 2000, queues));
    }
    auto sendAll = [&](RecordStore& store, std::size_t& newRecords) {
        std::string error;
        for (const std::string& body : bodies) {
            StoreOutcome outcome;
            // Each body twice, as a game retrying through the other collector would.
            for (int n = 0; n < 2; ++n) {
                ASSERT_TRUE(store.store(checked(body), 1800000000, outcome, &error)) << error;
                newRecords += outcome.newRecords;
            }
        }
    };
    constexpr int kWorkers = 4;
    std::vector<std::size_t> newRecords(2 * kWorkers, 0);
    std::vector<std::thread> workers;
    for (int w = 0; w < 2 * kWorkers; ++w) {
        workers.emplace_back([&, w] { sendAll(w % 2 ? *second : *store_, newRecords[w]); });
    }
    for (std::thread& worker : workers) worker.join();
    std::size_t added = 0;
    for (std::size_t n : newRecords) added += n;
    EXPECT_EQ(added, kInstallations * 13u);
    const auto lines = describe(*store_);
    EXPECT_EQ(uploadLines(lines), static_cast<std::size_t>(kInstallations));
    EXPECT_EQ(recordLines(lines), kInstallations * 13u);
}

// The parameter doubles as the test's name suffix, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Stores, ExactlyOnce, testing::Values("sqlite", "postgres"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
