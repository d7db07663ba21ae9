#pragma once
// The report's charts, made from its figures: every one has a bounded number of bars
// whatever was uploaded (see ReportData.h).
#include "tools/collector/ReportData.h"
#include "tools/collector/SvgChart.h"

// The game's candy colours.
namespace colour {
extern const char* const kStrawberry;
extern const char* const kLemon;
extern const char* const kMint;
extern const char* const kBlueberry;
extern const char* const kGrape;
}  // namespace colour

// Launches, active and new installations per day.
BarChart daysChart(const ReportData& data);
// Minutes played in classic levels per day.
BarChart playTimeChart(const ReportData& data);
BarChart levelsChart(const ReportData& data);
BarChart furthestChart(const ReportData& data);
BarChart itemsChart(const ReportData& data);
// Currency gained per day, one series per source.
BarChart currencyChart(const ReportData& data);
BarChart prizesChart(const ReportData& data);
BarChart breakdownChart(const std::string& id, const std::string& title, const Breakdown& counts, const char* colour);
