// The report stays small whatever was uploaded: forged item ids and scenes, thousands of
// distinct profile values, long values, levels far past any a player reaches. Every chart has
// a bounded number of bars, and the range chosen bounds the days.

#include "tests/collector/StoreFixture.h"
#include "tools/collector/ReportData.h"
#include "tools/collector/ReportPage.h"

namespace {

constexpr long long kFirstDay = 1800000000;

std::size_t barsOf(const std::string& page, const std::string& chartId) {
    const std::size_t start = page.find("id=\"" + chartId + "\"");
    if (start == std::string::npos) return 0;
    const std::string svg = page.substr(start, page.find("</svg>", start) - start);
    std::size_t n = 0;
    for (std::size_t at = svg.find("class=\"bar\""); at != std::string::npos; at = svg.find("class=\"bar\"", at + 1)) ++n;
    return n;
}

}  // namespace

using BoundedReport = StoreFixture;

TEST_P(BoundedReport, HostileValuesCannotBlowUpThePage) {
    // 2,000 item records of distinct id and scene, from one installation (two uploads: the
    // game keeps a thousand a queue).
    for (int upload = 0; upload < 2; ++upload) {
        Json::Value queues;
        queues["game_start"].append(launchRecord(kFirstDay + upload));
        for (int i = 0; i < 1000; ++i) {
            Json::Value item = itemRecord(1 + i % 4, 3, kFirstDay + 10);
            item["id"] = std::to_string(upload * 1000 + i);
            item["scene"] = "Scene" + std::to_string(upload * 1000 + i);
            queues["items_info"].append(item);
        }
        put(*store_, uploadBody(FakeInstallation{"forger"}, kFirstDay + 20 + upload, queues));
    }
    // Installations of distinct, long languages and frame sizes, playing levels far past any
    // a player reaches.
    const std::string longText(400, 'L');
    for (int i = 0; i < 150; ++i) {
        FakeInstallation phone{"phone-" + std::to_string(i), longText + std::to_string(i), std::to_string(i) + "x1"};
        Json::Value queues;
        queues["game_start"].append(launchRecord(kFirstDay + i));
        queues["levels_info"].append(levelRecord(1 + i * 997, true, kFirstDay + i + 5, kFirstDay + i + 9, kFirstDay + i));
        put(*store_, uploadBody(phone, kFirstDay + i + 10, queues));
    }

    ReportRange range;
    std::string error;
    ASSERT_EQ(chooseReportRange(*store_, "", "", range, &error), RangeChoice::Chosen) << error;
    ReportData data;
    ASSERT_TRUE(buildReport(*store_, range, data, &error)) << error;
    const std::string page = renderReportPage(data, "now");

    EXPECT_LT(page.size(), 150u * 1024) << "the page stays small";
    EXPECT_EQ(barsOf(page, "items"), 0u) << "no forged item is drawn";
    EXPECT_LE(barsOf(page, "language-chart"), kTopValues + 1);
    EXPECT_LE(barsOf(page, "frame-chart"), kTopValues + 1);
    EXPECT_LE(barsOf(page, "levels"), 3u * (kLevelsShown + 1));
    EXPECT_NE(page.find("other (141 values)"), std::string::npos) << "the rest grouped and counted";
    EXPECT_EQ(page.find(longText), std::string::npos) << "long values are cut";
    EXPECT_NE(page.find("data-reason=\"value\" data-queue=\"items_info\" data-count=\"2000\""), std::string::npos);
}

TEST_P(BoundedReport, TheRangeChoosesTheDays) {
    for (int day = 0; day < 5; ++day) {
        Json::Value queues;
        queues["game_start"].append(launchRecord(kFirstDay + day * 86400));
        put(*store_, uploadBody(FakeInstallation{"phone"}, kFirstDay + day * 86400 + 1, queues));
    }
    const std::string first = dayName(kFirstDay / 86400);
    const std::string third = dayName(kFirstDay / 86400 + 2);
    ReportRange range;
    std::string error;
    ASSERT_EQ(chooseReportRange(*store_, "", third, range, &error), RangeChoice::Chosen) << error;
    EXPECT_EQ(range.toDay - range.fromDay + 1, kDefaultReportDays);
    ASSERT_EQ(chooseReportRange(*store_, dayName(kFirstDay / 86400 + 1), third, range, &error), RangeChoice::Chosen);
    ReportData data;
    ASSERT_TRUE(buildReport(*store_, range, data, &error)) << error;
    int64_t launches = 0;
    for (const auto& entry : data.days) launches += entry.second.launches;
    EXPECT_EQ(launches, 2);

    struct Case {
        std::string from, to;
    };
    const Case refused[] = {
        {"2026-13-01", ""}, {"2026-02-30", ""}, {"yesterday", ""}, {third, first}, {"2020-01-01", "2026-01-01"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.from + " " + c.to);
        EXPECT_EQ(chooseReportRange(*store_, c.from, c.to, range, &error), RangeChoice::BadRange);
        EXPECT_FALSE(error.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, BoundedReport, testing::Values("sqlite", "postgres"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
