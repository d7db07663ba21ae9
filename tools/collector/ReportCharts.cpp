/*
 * Turns the figures of a finished ReportData into bar charts, without touching the store. Every
 * builder pushes one value into each series for every category it pushes, so position i of a
 * series belongs to category i; a new series or a skipped row must keep them in step. Charts by
 * day take their axis from spanOfDays() and read each day through countsOf(), which makes empty
 * days plain zeros.
 */
#include "tools/collector/ReportCharts.h"

#include "game/analytics/CoinSources.h"

namespace colour {
const char* const kStrawberry = "#e4406f";
const char* const kLemon = "#f2b705";
const char* const kMint = "#2bb673";
const char* const kBlueberry = "#3b6fd8";
const char* const kGrape = "#8e4ec6";
}  // namespace colour

namespace {

double value(int64_t n) { return static_cast<double>(n); }

// The report's SQL folds all levels past kLevelsShown into the single number kLevelsShown + 1, and
// that group is what gets the "over" name here.
std::string levelName(int level) {
    return level > kLevelsShown ? "over " + std::to_string(kLevelsShown) : std::to_string(level);
}

// The days from the first to the last that has anything of `has`, empty ones between
// included, so a gap shows as a gap.
template <typename Has>
std::vector<int64_t> spanOfDays(const ReportData& data, Has has) {
    // Relies on data.days being walked in ascending order: the first match sets the start and the
    // last one the end. Matches on days 100 and 103 give 100, 101, 102 and 103.
    int64_t first = 0, last = -1;
    bool any = false;
    for (const auto& [day, counts] : data.days) {
        if (!has(counts)) continue;
        if (!any) first = day;
        last = day;
        any = true;
    }
    std::vector<int64_t> days;
    for (int64_t day = first; any && day <= last; ++day) days.push_back(day);
    return days;
}

const DayCounts& countsOf(const ReportData& data, int64_t day) {
    // Static, so the reference returned for a day without an entry stays valid after the call. The
    // data is const, so looking up an empty day cannot add it.
    static const DayCounts none;
    auto it = data.days.find(day);
    return it == data.days.end() ? none : it->second;
}

}  // namespace

BarChart daysChart(const ReportData& data) {
    BarChart chart{"launches", "Launches, active and new installations per day", {}, {}};
    ChartSeries launches{"launches", colour::kStrawberry, {}};
    ChartSeries active{"active installations", colour::kBlueberry, {}};
    ChartSeries fresh{"new installations", colour::kMint, {}};
    // Launches alone decide how far the axis reaches; the other two series follow it.
    for (int64_t day : spanOfDays(data, [](const DayCounts& c) { return c.launches > 0; })) {
        const DayCounts& counts = countsOf(data, day);
        chart.categories.push_back(dayName(day));
        launches.values.push_back(value(counts.launches));
        active.values.push_back(value(counts.activeInstallations));
        fresh.values.push_back(value(counts.newInstallations));
    }
    chart.series = {launches, active, fresh};
    return chart;
}

BarChart playTimeChart(const ReportData& data) {
    BarChart chart{"playtime", "Minutes played in classic levels per day", {}, {}};
    ChartSeries total{"minutes", colour::kGrape, {}};
    ChartSeries each{"minutes per player", colour::kLemon, {}};
    for (int64_t day : spanOfDays(data, [](const DayCounts& c) { return c.playingInstallations > 0; })) {
        const DayCounts& counts = countsOf(data, day);
        chart.categories.push_back(dayName(day));
        // The division is done in doubles, so part minutes survive: 90 seconds by 2 players give
        // 1.5 minutes in total and 0.75 per player.
        total.values.push_back(value(counts.playSeconds) / 60.0);
        // A day inside the span on which nobody played has no players to divide by, and shows as
        // 0.
        each.values.push_back(counts.playingInstallations
                                  ? value(counts.playSeconds) / 60.0 / value(counts.playingInstallations)
                                  : 0.0);
    }
    chart.series = {total, each};
    return chart;
}

BarChart levelsChart(const ReportData& data) {
    BarChart chart{"levels", "Levels played, passed and lost", {}, {}};
    ChartSeries played{"played", colour::kBlueberry, {}}, passed{"passed", colour::kMint, {}};
    ChartSeries lost{"lost", colour::kStrawberry, {}};
    // Only levels that have an entry get a category; unlike the charts by day, gaps between levels
    // are not filled.
    for (const auto& [level, counts] : data.levels) {
        chart.categories.push_back(levelName(level));
        played.values.push_back(value(counts.played));
        passed.values.push_back(value(counts.passed));
        lost.values.push_back(value(counts.lost));
    }
    chart.series = {played, passed, lost};
    return chart;
}

BarChart furthestChart(const ReportData& data) {
    BarChart chart{"furthest", "Installations by the furthest level they played", {}, {}};
    ChartSeries installations{"installations", colour::kGrape, {}};
    for (const auto& [level, count] : data.furthestLevel) {
        chart.categories.push_back(levelName(level));
        installations.values.push_back(value(count));
    }
    chart.series = {installations};
    return chart;
}

BarChart itemsChart(const ReportData& data) {
    BarChart chart{"items", "Item uses by item", {}, {}};
    ChartSeries uses{"uses", colour::kBlueberry, {}};
    // With no uses at all the chart keeps no categories; with at least one, all four items are
    // listed, the unused ones at 0.
    if (!data.items.empty()) {
        for (int id = 1; id <= 4; ++id) {
            auto it = data.items.find(id);
            chart.categories.push_back(itemName(id));
            uses.values.push_back(it == data.items.end() ? 0 : value(it->second));
        }
    }
    chart.series = {uses};
    return chart;
}

BarChart currencyChart(const ReportData& data) {
    // Indexed by source minus kFirstCoinSource: sources may span at most as many numbers as there
    // are colours here.
    static const char* const colours[] = {colour::kMint, colour::kGrape, colour::kLemon, colour::kBlueberry,
                                          colour::kStrawberry};
    BarChart chart{"currency", "Item currency gained per day, by source", {}, {}};
    // Tests for an entry, not for an amount: a day whose only gains were draws that paid no
    // currency still belongs to the axis.
    const std::vector<int64_t> days = spanOfDays(data, [](const DayCounts& c) { return !c.currency.empty(); });
    for (int64_t day : days) chart.categories.push_back(dayName(day));
    for (int source = kFirstCoinSource; source <= kLastCoinSource; ++source) {
        ChartSeries series{coinSourceName(source), colours[source - kFirstCoinSource], {}};
        for (int64_t day : days) {
            const auto& currency = countsOf(data, day).currency;
            auto it = currency.find(source);
            // Each source gets a value for every day, 0 where it paid nothing, so that the series
            // line up with the days pushed above.
            series.values.push_back(it == currency.end() ? 0 : value(it->second.currency));
        }
        chart.series.push_back(series);
    }
    return chart;
}

BarChart prizesChart(const ReportData& data) {
    BarChart chart{"prizes", "Lucky-draw prizes", {}, {}};
    ChartSeries won{"draws", colour::kGrape, {}};
    if (!data.drawPrizes.empty()) {
        // As with the items, one draw is enough to list all eight slots, so a prize nobody won is
        // seen as 0.
        for (int prize = 1; prize <= 8; ++prize) {
            chart.categories.push_back(prizeName(prize));
            auto it = data.drawPrizes.find(prize);
            won.values.push_back(it == data.drawPrizes.end() ? 0 : value(it->second));
        }
    }
    chart.series = {won};
    return chart;
}

BarChart breakdownChart(const std::string& id, const std::string& title, const Breakdown& counts,
                        const char* colour) {
    BarChart chart{id, title, {}, {}};
    ChartSeries installations{"installations", colour, {}};
    for (const auto& [name, count] : counts.top) {
        chart.categories.push_back(name.empty() ? "(none)" : name);
        installations.values.push_back(value(count));
    }
    // The values beyond the most common ones share one last bar: 12 further values held by 30
    // installations show as "other (12 values)" with a height of 30.
    if (counts.otherValues > 0) {
        chart.categories.push_back("other (" + std::to_string(counts.otherValues) + " values)");
        installations.values.push_back(value(counts.otherInstallations));
    }
    chart.series = {installations};
    return chart;
}
