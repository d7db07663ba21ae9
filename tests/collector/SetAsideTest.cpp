// Records set aside in either store: kept once like any record, counted among the report's
// ingestion warnings and in no chart; and a record first sent after its installation's first
// upload, yet dated before it, is set aside as the game never sends such a thing.
#include "tests/collector/StoreFixture.h"
#include "tools/collector/ReportData.h"

namespace {

const FakeInstallation kSeenPhone{"install-A"};
constexpr long long kDayOne = 1800000000;

ReportData reportOf(RecordStore& store) {
    ReportRange range;
    std::string error;
    EXPECT_EQ(chooseReportRange(store, "", "", range, &error), RangeChoice::Chosen) << error;
    ReportData data;
    EXPECT_TRUE(buildReport(store, range, data, &error)) << error;
    return data;
}

int64_t warningCount(const ReportData& data, const std::string& reason) {
    int64_t n = 0;
    for (const IngestionWarning& w : data.warnings) n += w.reason == reason ? w.count : 0;
    return n;
}

}  // namespace

using SetAside = StoreFixture;

TEST_P(SetAside, ARecordDatedBeforeItsInstallationWasFirstSeenIsSetAside) {
    Json::Value first;
    first["game_start"].append(launchRecord(kDayOne));
    put(*store_, uploadBody(kSeenPhone, kDayOne + 1, first));

    Json::Value later;
    later["game_start"].append(launchRecord(kDayOne));              // sent again: stored already
    later["game_start"].append(launchRecord(kDayOne + 86400));      // the next day's launch
    later["game_start"].append(launchRecord(kDayOne - 2 * 3600));   // never in the first upload
    later["game_start"].append(launchRecord(kDayOne - 30 * 60));    // a clock stepped back a little
    StoreOutcome outcome = put(*store_, uploadBody(kSeenPhone, kDayOne + 86401, later));
    EXPECT_EQ(outcome.newRecords, 3u);
    EXPECT_EQ(outcome.newSetAside, 1u);

    // Another installation's first upload may reach back as far as it likes.
    Json::Value backlog;
    backlog["game_start"].append(launchRecord(kDayOne - 20 * 86400));
    EXPECT_EQ(put(*store_, uploadBody(FakeInstallation{"install-B"}, kDayOne, backlog)).newSetAside, 0u);

    const ReportData data = reportOf(*store_);
    EXPECT_EQ(warningCount(data, "before_first_seen"), 1);
    EXPECT_EQ(data.records, 4);
    EXPECT_EQ(data.setAside, 1);
    int64_t launches = 0;
    for (const auto& entry : data.days) launches += entry.second.launches;
    EXPECT_EQ(launches, 4) << "the launch that came from the past of the first upload is in no chart";
}

TEST_P(SetAside, RecordsSetAsideAreKeptOnceAndCountedApart) {
    Json::Value queues;
    queues["game_start"].append(launchRecord(kDayOne));
    Json::Value scored = levelRecord(1, true, kDayOne + 5, kDayOne + 60, kDayOne);
    scored["score"] = "99999";
    queues["levels_info"].append(scored);
    queues["levels_info"].append(levelRecord(2, true, kDayOne + 70, kDayOne + 90, kDayOne));
    queues["share_info"].append(launchRecord(kDayOne));
    const std::string body = uploadBody(kSeenPhone, kDayOne + 100, queues);
    StoreOutcome outcome = put(*store_, body);
    EXPECT_EQ(outcome.newRecords, 4u);
    EXPECT_EQ(outcome.newSetAside, 2u);
    ASSERT_EQ(outcome.queues.size(), 3u);
    EXPECT_EQ(outcome.queues[1].queue, "levels_info");
    EXPECT_EQ(outcome.queues[1].stored, 2u);
    EXPECT_EQ(outcome.queues[1].setAside, 1u);
    // Sent again, nothing is new, set aside or not.
    EXPECT_EQ(put(*store_, body).newRecords, 0u);

    const ReportData data = reportOf(*store_);
    EXPECT_EQ(warningCount(data, "members"), 1);
    EXPECT_EQ(warningCount(data, "queue_not_sent_by_game"), 1);
    ASSERT_EQ(data.levels.size(), 1u);
    EXPECT_EQ(data.levels.begin()->first, 2) << "the scored record is in no chart";

    const auto lines = describe(*store_);
    int marked = 0;
    for (const std::string& line : lines) marked += line.find(" (set aside: ") != std::string::npos;
    EXPECT_EQ(marked, 2) << "query shows them, with why";
}

INSTANTIATE_TEST_SUITE_P(Stores, SetAside, testing::Values("sqlite", "postgres"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
