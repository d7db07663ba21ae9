/*
 * Renders the report's counts as one self-contained HTML page. Small builders each turn a part of
 * ReportData into a BarChart, chartOrEmpty() turns that into markup or a short message, and
 * section() wraps the result under a heading. renderReportPage() joins the sections in reading
 * order. The builders share one rule: every series holds exactly one value per category, in the
 * same order, so a skipped category must be skipped in all series.
 */
#include "tools/collector/ReportPage.h"

#include <algorithm>

#include "tools/collector/SvgChart.h"

namespace {

// The game's candy colours.
const char* const kStrawberry = "#e4406f";
const char* const kLemon = "#f2b705";
const char* const kMint = "#2bb673";
const char* const kBlueberry = "#3b6fd8";
const char* const kGrape = "#8e4ec6";
// itemsChart() picks from these with i % 5, so a colour added or removed here means changing that
// number too.
const char* const kPalette[] = {kBlueberry, kStrawberry, kMint, kLemon, kGrape};

// The class names must match those written by section(), chartOrEmpty(), total() and
// renderReportPage(). The raw string ends at the first closing parenthesis followed by a double
// quote, so the CSS must not contain that pair.
const char* const kStyle = R"(
body{font-family:"DejaVu Sans",Verdana,sans-serif;margin:0;background:#fff6fb;color:#3a2440}
header{background:linear-gradient(90deg,#e4406f,#8e4ec6);color:#fff;padding:18px 28px}
header h1{margin:0;font-size:26px}header p{margin:4px 0 0;opacity:.9}
main{padding:8px 28px 28px;display:flex;flex-wrap:wrap;gap:18px}
section{background:#fff;border-radius:14px;box-shadow:0 2px 8px rgba(142,78,198,.15);padding:14px 18px;
  max-width:100%;box-sizing:border-box}
section.wide{flex:1 1 100%}
h2{font-size:17px;margin:0 0 6px;color:#8e4ec6}
.note{font-size:13px;color:#6d5a73;margin:4px 0 8px;max-width:720px}
.scroll{overflow-x:auto}
.totals{display:flex;gap:26px;flex-wrap:wrap}
.total b{display:block;font-size:28px;color:#e4406f}
.chart text{font-size:12px;fill:#3a2440}
.chart .tick{text-anchor:end;fill:#8b7a90}
.chart .value{text-anchor:middle;font-size:11px}
.chart .category{text-anchor:middle}
.chart .category.slanted{text-anchor:end}
.chart .grid{stroke:#f0e3ef}
.chart .axis{stroke:#b9a6bf}
.empty{font-style:italic;color:#8b7a90}
)";

// Title and note are escaped here, but id and body go in as they are: id must be a fixed word and
// body finished markup, with any stored text in it escaped beforehand. A wide section takes a
// whole row of the page; the others share rows where they fit.
std::string section(const std::string& id, const std::string& title, const std::string& note,
                    const std::string& body, bool wide = false) {
    return "<section id=\"" + id + "\"" + (wide ? " class=\"wide\"" : "") + "><h2>" + escapeHtml(title) + "</h2>" +
           (note.empty() ? "" : "<p class=\"note\">" + escapeHtml(note) + "</p>") + "<div class=\"scroll\">" +
           body + "</div></section>";
}

std::string chartOrEmpty(const BarChart& chart, const std::string& empty) {
    // Emptiness is judged by the categories, not the series: the builders add their series even
    // when there is nothing to show.
    if (chart.categories.empty()) return "<p class=\"empty\">" + escapeHtml(empty) + "</p>";
    return renderBarChart(chart);
}

BarChart daysChart(const ReportData& data) {
    BarChart chart{"launches", "Launches and active installations per day", {}, {}};
    ChartSeries launches{"launches", kStrawberry, {}};
    ChartSeries active{"active installations", kBlueberry, {}};
    // The map is sorted by its "YYYY-MM-DD" keys, which puts the days in time order.
    for (const auto& [day, counts] : data.days) {
        // Ad rewards also create entries in days, so a day may have rewards and no launch. Such a
        // day is left out here and still appears in adsChart().
        if (counts.launches == 0) continue;
        chart.categories.push_back(day);
        launches.values.push_back(static_cast<double>(counts.launches));
        active.values.push_back(static_cast<double>(counts.activeInstallations));
    }
    chart.series = {launches, active};
    return chart;
}

BarChart levelsChart(const ReportData& data) {
    BarChart chart{"levels", "Levels played, passed and lost", {}, {}};
    ChartSeries played{"played", kBlueberry, {}}, passed{"passed", kMint, {}}, lost{"lost", kStrawberry, {}};
    // The keys are integers, so level 2 comes before level 10; sorted as text they would be the
    // other way round.
    for (const auto& [level, counts] : data.levels) {
        chart.categories.push_back(std::to_string(level));
        played.values.push_back(static_cast<double>(counts.played));
        passed.values.push_back(static_cast<double>(counts.passed));
        lost.values.push_back(static_cast<double>(counts.lost));
    }
    chart.series = {played, passed, lost};
    return chart;
}

BarChart scoresChart(const ReportData& data) {
    BarChart chart{"scores", "Score reached per level", {}, {}};
    ChartSeries best{"best", kGrape, {}}, mean{"average", kLemon, {}};
    for (const auto& [level, counts] : data.levels) {
        // Leaves out levels whose records carried no score, which also keeps the average below
        // from dividing by zero.
        if (counts.scored == 0) continue;
        chart.categories.push_back(std::to_string(level));
        best.values.push_back(static_cast<double>(counts.bestScore));
        // Scores of 300 and 501 give 400.5: both numbers become doubles before the division, so
        // the fraction is kept.
        mean.values.push_back(static_cast<double>(counts.scoreTotal) / static_cast<double>(counts.scored));
    }
    chart.series = {best, mean};
    return chart;
}

BarChart itemsChart(const ReportData& data) {
    BarChart chart{"items", "Item uses by item and by mode", {}, {}};
    std::vector<std::string> scenes;
    // The keys are (item, scene) pairs, so an item used in two scenes turns up twice. The searches
    // collect each item and each scene once.
    for (const auto& entry : data.items) {
        const std::string& item = entry.first.first;
        if (std::find(chart.categories.begin(), chart.categories.end(), item) == chart.categories.end()) {
            chart.categories.push_back(item);
        }
        if (std::find(scenes.begin(), scenes.end(), entry.first.second) == scenes.end()) {
            scenes.push_back(entry.first.second);
        }
    }
    // The game's own order, then anything else.
    std::vector<std::string> ordered;
    // The map gives bomb, lightning, paint, refresh; this loop turns that into bomb, paint,
    // refresh, lightning. Names nobody used are not added.
    for (const char* name : {"bomb", "paint", "refresh", "lightning"}) {
        if (std::find(chart.categories.begin(), chart.categories.end(), name) != chart.categories.end()) {
            ordered.push_back(name);
        }
    }
    // Items without a name of their own follow, still sorted as text, so "item 12" stands before
    // "item 7".
    for (const std::string& item : chart.categories) {
        if (std::find(ordered.begin(), ordered.end(), item) == ordered.end()) ordered.push_back(item);
    }
    // The order must be settled before the values are filled in below, because values are matched
    // to categories by place alone.
    chart.categories = ordered;
    // One series per scene. With three bombs in scene A and two paints in scene B, A gets 3, 0 and
    // B gets 0, 2: a pair that never occurred needs its zero, or later values would slide under
    // the wrong item.
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        ChartSeries series{scenes[i], kPalette[i % 5], {}};
        for (const std::string& item : chart.categories) {
            auto it = data.items.find({item, scenes[i]});
            series.values.push_back(it == data.items.end() ? 0 : static_cast<double>(it->second));
        }
        chart.series.push_back(series);
    }
    return chart;
}

BarChart adsChart(const ReportData& data) {
    BarChart chart{"ads", "Ad rewards per day", {}, {}};
    ChartSeries rewards{"rewards", kMint, {}};
    for (const auto& [day, counts] : data.days) {
        // Days that exist only because of launches are left out. The bars count rewards, not the
        // currency they paid.
        if (counts.adRewards == 0) continue;
        chart.categories.push_back(day);
        rewards.values.push_back(static_cast<double>(counts.adRewards));
    }
    chart.series = {rewards};
    return chart;
}

BarChart prizesChart(const ReportData& data) {
    // The lucky draw's eight slots, as the award card names them.
    static const char* const prizes[] = {"+99", "+50", "+20", "+10", "+5", "refresh", "bomb", "paint"};
    BarChart chart{"prizes", "Lucky-draw prizes", {}, {}};
    ChartSeries won{"draws", kGrape, {}};
    // Once any prize was drawn, all eight slots are shown, zeros included. With no draws the
    // categories stay empty, so the reader gets the message instead of eight empty bars.
    if (!data.drawPrizes.empty()) {
        for (int prize = 1; prize <= 8; ++prize) {
            // Prizes count from 1 and the array from 0: prize 1 reads "1: +99" and prize 8 reads
            // "8: paint".
            chart.categories.push_back(std::to_string(prize) + ": " + prizes[prize - 1]);
            auto it = data.drawPrizes.find(prize);
            won.values.push_back(it == data.drawPrizes.end() ? 0 : static_cast<double>(it->second));
        }
    }
    chart.series = {won};
    return chart;
}

BarChart profileChart(const std::string& id, const std::string& title, const std::map<std::string, int64_t>& counts,
                      const char* colour) {
    BarChart chart{id, title, {}, {}};
    ChartSeries installations{"installations", colour, {}};
    for (const auto& [value, count] : counts) {
        // An installation whose latest upload had an empty value is still counted, under a label
        // that can be seen.
        chart.categories.push_back(value.empty() ? "(none)" : value);
        installations.values.push_back(static_cast<double>(count));
    }
    chart.series = {installations};
    return chart;
}

// The label goes unescaped into both an attribute and the text, so pass fixed words only, never
// stored text. data-total carries the same word as the visible label.
std::string total(const std::string& label, int64_t value) {
    return "<div class=\"total\" data-total=\"" + label + "\"><b>" + std::to_string(value) + "</b>" + label +
           "</div>";
}

}  // namespace

std::string renderReportPage(const ReportData& data, const std::string& generatedAt) {
    const std::string none = "Nothing of this kind has been stored yet.";
    std::string html =
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
        // Everything shown came from uploads: nothing in the page may load or run anything.
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
        "<title>Gumdrop Rush: what players do</title><style>" +
        std::string(kStyle) + "</style></head><body><header><h1>Gumdrop Rush: what players do</h1><p>" +
        escapeHtml(generatedAt) + "</p></header><main>";
    // The body is built as markup because section() does not escape it; only numbers and fixed
    // words go in. The line about unreadable records appears only when there are some, and those
    // records are already part of the records total.
    html += section("totals", "Stored so far", "",
                    "<div class=\"totals\">" + total("uploads", data.uploads) + total("records", data.records) +
                        total("installations", data.installations) + "</div>" +
                        (data.unreadable ? "<p class=\"note\">" + std::to_string(data.unreadable) +
                                               " records had fields the report could not read.</p>"
                                         : ""),
                    true);
    html += section("per-day", "Launches and active installations per day",
                    "Days are UTC dates of the launches themselves; an installation is active on a day it launched.",
                    chartOrEmpty(daysChart(data), none));
    html += section("per-level", "Levels played, passed and lost", "Classic levels, by level number.",
                    chartOrEmpty(levelsChart(data), none));
    html += section("score-per-level", "Score reached per level",
                    "From level records that carry a \"score\" member; the game's own level records do not.",
                    chartOrEmpty(scoresChart(data), none));
    html += section("item-uses", "Item uses by item and by mode",
                    "Grouped by the scene each record names; the game names GameScene in all three modes.",
                    chartOrEmpty(itemsChart(data), none));
    // Adds up the currency of all days, since the chart shows only how many rewards there were.
    // Two days that paid 30 and 20 give 50 in the note.
    int64_t currency = 0;
    for (const auto& entry : data.days) currency += entry.second.adCurrency;
    html += section("ad-rewards", "Ad rewards per day",
                    "From coins_info records with id 1; they paid " + std::to_string(currency) +
                        " of the item currency in all.",
                    chartOrEmpty(adsChart(data), none));
    html += section("draw-prizes", "Lucky-draw prizes", "From coins_info records with id 2.",
                    chartOrEmpty(prizesChart(data), none));
    html += section("languages", "Device languages", "Installations by the language of their latest upload.",
                    chartOrEmpty(profileChart("language-chart", "Device languages", data.languages, kBlueberry), none));
    html += section("frame-sizes", "Frame sizes", "Installations by the frame size of their latest upload.",
                    chartOrEmpty(profileChart("frame-chart", "Frame sizes", data.frameSizes, kMint), none));
    return html + "</main></body></html>\n";
}
