// The operators' report after real launches of the game and uploads of other installations:
// written by "report --out" and served live at /report, loaded in headless Chromium, and its
// charts read back from the document the browser built.
#include <regex>

#include "tests/analytics_e2e/UploadE2EFixture.h"
#include "tests/support/HeadlessChromium.h"
#include "tests/support/RawHttp.h"
#include "tests/support/UploadBodies.h"

namespace {

// One day in seconds, used to move record times into the next UTC day and so into the next bar of
// the per-day charts.
constexpr long long kDay = 86400;

// "series|category" -> value, for every bar of one chart.
std::map<std::string, std::string> bars(const std::string& dom, const std::string& chartId) {
    std::map<std::string, std::string> out;
    const std::size_t start = dom.find("id=\"" + chartId + "\"");
    // A chart that is not in the page gives an empty map, so a caller's at() throws and the test
    // fails.
    if (start == std::string::npos) return out;
    // Cutting at the chart's own closing tag keeps the bars of later charts out of the map.
    const std::string svg = dom.substr(start, dom.find("</svg>", start) - start);
    // The pattern fixes the order and spacing of the attributes, so a change in how the report
    // writes its bars must be made here too.
    static const std::regex bar(
        "<rect class=\"bar\" data-series=\"([^\"]*)\" data-category=\"([^\"]*)\" data-value=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator(); ++it) {
        // A series and category drawn twice would keep the last value.
        out[(*it)[1].str() + "|" + (*it)[2].str()] = (*it)[3].str();
    }
    return out;
}

}  // namespace

// Feeds one collector from two sides: playADay() runs the game's own analytics, while
// uploadOther() posts a made-up installation's document straight to the port.
class ReportInBrowserTest : public UploadE2ETest {
protected:
    // A day of play on the game itself: the launch, then what the player did.
    void playADay(long long second, const std::function<void(lmAnalysis*)>& play) {
        // The clock must be set before the launch, because the launch record takes its start time
        // from it.
        reboot();
        eng::Clock::instance().set(static_cast<double>(second));
        launch();
        ASSERT_TRUE(settle());
        // Play begins after the launch's upload has been answered, so these records stay queued
        // until the next launch sends them.
        play(lmAnalysis::sharedlmAnalysis());
    }

    // Another installation's upload, with what the game itself does not send.
    void uploadOther(const FakeInstallation& phone, long long second, const Json::Value& queues) {
        RawAnswer answer = roundTrip(collector_.port(), requestText("POST", "/collect/", {},
                                                                    uploadBody(phone, second, queues)));
        ASSERT_EQ(answer.body, "0");
    }
};

TEST_F(ReportInBrowserTest, ChartsShowWhatWasUploaded) {
    ASSERT_TRUE(startCollector());
    const long long day1 = static_cast<long long>(kLaunchSecond);  // 2023-11-14 UTC
    playADay(day1, [](lmAnalysis* a) {
        a->levels_info_push(day1 + 10, day1 + 100, 1, 1, 90);
        a->levels_info_push(day1 + 110, day1 + 300, -1, 2, 190);
        a->items_info_push(1, 1, -1, 2, "GameScene", day1 + 200);
        a->items_info_push(4, 1, -1, 2, "GameScene", day1 + 250);
    });
    playADay(day1 + kDay, [](lmAnalysis* a) {
        a->levels_info_push(day1 + kDay + 10, day1 + kDay + 100, 1, 2, 90);
        a->items_info_push(1, 1, -1, 3, "GameScene", day1 + kDay + 50);
    });
    playADay(day1 + kDay + 3600, [](lmAnalysis*) {});  // a second launch that day; sends the above
    const std::string gameLanguage = lmAnalysis::sharedlmAnalysis()->getLmLanguage();
    const std::string gameFrame = lmAnalysis::sharedlmAnalysis()->getLmResolution();

    FakeInstallation tablet{"tablet-1", "zh", "1536x2048"};
    Json::Value queues;
    queues["game_start"].append(launchRecord(day1 + kDay + 100));
    queues["levels_info"].append(levelRecord(1, true, day1 + kDay + 110, day1 + kDay + 170, day1 + kDay + 100));
    // A member the game never writes: the record is stored set aside and counted apart.
    queues["levels_info"].append(levelRecord(3, true, day1 + kDay + 120, day1 + kDay + 175, day1 + kDay + 100));
    queues["levels_info"][1]["score"] = "1240";
    Json::Value ad, draw;
    ad["id"] = "1";
    ad["num"] = "50";
    ad["time"] = std::to_string(day1 + kDay + 180);
    draw["id"] = "2";
    draw["num"] = "7";
    draw["time"] = std::to_string(day1 + kDay + 190);
    queues["coins_info"].append(ad);
    queues["coins_info"].append(draw);
    uploadOther(tablet, day1 + kDay + 200, queues);
    // The same upload again changes nothing in the report.
    uploadOther(tablet, day1 + kDay + 200, queues);

    // The game's own records are all in order: the only one set aside is the forged score.
    EXPECT_EQ(count(query(), "(set aside: "), 1) << query();

    const std::string out = folder_ + "/report";
    const std::string written = runCommand("'" + CollectorProcess::binary() + "' report --db '" + db_ + "' --out '" +
                                           out + "'");
    ASSERT_NE(written.find("wrote " + out + "/report.html"), std::string::npos) << written;

    std::string error;
    for (const std::string& url : {"file://" + out + "/report.html", collector_.adminUrl("/report")}) {
        SCOPED_TRACE(url);
        const std::string dom = chromiumDumpDom(url, &error);
        ASSERT_FALSE(dom.empty()) << error;

        const auto perDay = bars(dom, "launches");
        EXPECT_EQ(perDay.at("launches|2023-11-14"), "1");
        EXPECT_EQ(perDay.at("active installations|2023-11-14"), "1");
        EXPECT_EQ(perDay.at("launches|2023-11-15"), "3");
        EXPECT_EQ(perDay.at("active installations|2023-11-15"), "2");

        const auto levels = bars(dom, "levels");
        EXPECT_EQ(levels.at("played|1"), "2");
        EXPECT_EQ(levels.at("passed|1"), "2");
        EXPECT_EQ(levels.at("played|2"), "2");
        EXPECT_EQ(levels.at("passed|2"), "1");
        EXPECT_EQ(levels.at("lost|2"), "1");
        EXPECT_EQ(levels.count("played|3"), 0u) << "the record with a score is set aside";
        EXPECT_NE(dom.find("data-reason=\"members\" data-queue=\"levels_info\" data-count=\"1\""),
                  std::string::npos);

        const auto items = bars(dom, "items");
        EXPECT_EQ(items.at("uses|bomb"), "2");
        EXPECT_EQ(items.at("uses|lightning"), "1");
        EXPECT_EQ(items.at("uses|paint"), "0");

        const auto currency = bars(dom, "currency");
        EXPECT_EQ(currency.at("ad rewards|2023-11-15"), "50");
        EXPECT_EQ(currency.at("lucky-draw prizes|2023-11-15"), "0") << "prize 7 is a free bomb";
        const auto prizes = bars(dom, "prizes");
        EXPECT_EQ(prizes.at("draws|7: bomb"), "1");
        EXPECT_EQ(prizes.at("draws|1: +99"), "0");

        const auto languages = bars(dom, "language-chart");
        EXPECT_EQ(languages.at("installations|zh"), "1");
        EXPECT_EQ(languages.at("installations|" + (gameLanguage.empty() ? "(none)" : gameLanguage)), "1");
        EXPECT_EQ(bars(dom, "frame-chart").at("installations|" + gameFrame), "1");
        EXPECT_NE(dom.find("data-total=\"installations\"><b>2</b>"), std::string::npos);
    }
    // For a person to look at: GR_REPORT_SCREENSHOT=FILE.png keeps a picture of the page.
    if (const char* png = std::getenv("GR_REPORT_SCREENSHOT")) {
        EXPECT_TRUE(chromiumScreenshot("file://" + out + "/report.html", png, 1280, 1900, &error)) << error;
    }
}
