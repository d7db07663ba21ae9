#pragma once
// Grouped bar charts drawn as inline SVG: the report page opens anywhere, with no network
// and no script. Each bar carries its numbers (data-series, data-category, data-value and a
// tooltip), so a reader and a test see the same figures.
#include <string>
#include <vector>

struct ChartSeries {
    std::string name;
    std::string colour;  // a CSS colour of ours, never outside text
    std::vector<double> values;  // one per category
};

struct BarChart {
    std::string id;
    std::string title;                    // what the chart shows, for screen readers
    std::vector<std::string> categories;  // may come from uploads: escaped when drawn
    std::vector<ChartSeries> series;
};

std::string renderBarChart(const BarChart& chart);

// Text for HTML and SVG: & < > " ' escaped.
std::string escapeHtml(const std::string& text);
// "12", "3.5": at most one decimal, none when whole.
std::string formatNumber(double value);
