/*
 * Turns a BarChart into one SVG string and keeps no state between calls. renderBarChart first
 * settles widths, axis scale and height, because the opening tag needs them, and then appends
 * legend, grid lines, bars with their labels, and the base line. SVG paints in document order, so
 * later parts lie over earlier ones. Coordinates are written by num, visible figures by
 * formatNumber, and names and titles pass through escapeHtml.
 */
#include "tools/collector/SvgChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kLeft = 56, kRight = 16, kTop = 34, kPlotHeight = 190;
constexpr double kNarrowestBar = 16, kWidestBar = 44, kGroupGap = 14, kMinimumWidth = 480;

// A round step for the axis: 1, 2 or 5 times a power of ten, for about four lines.
double axisStep(double top) {
    // Without this an empty or all-zero chart would take the logarithm of 0.
    if (top <= 0) return 1;
    double raw = top / 4;
    // A top of 130 gives raw 32.5 and power 10; 10 and 20 are too small, so the step is 50 and the
    // lines are 0, 50, 100 and 150.
    double power = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        // The step never drops below 1: a top of 2 would give 0.5 and gets 1.
        if (m * power >= raw) return std::max(1.0, m * power);
    }
    // Ten times the power normally reaches raw, so this is left for rounding in log10 and pow.
    return std::max(1.0, 10 * power);
}

// An estimate, as no font is measured: 30 for the colour key and gaps plus 7.5 per byte, so a
// five-letter name takes 67.5. The chart width and the legend positions both use it and must
// agree.
double legendStep(const std::string& name) { return 30 + 7.5 * static_cast<double>(name.size()); }

std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

}  // namespace

// Works in a single pass, so the & of an entity just written is not escaped again. Bytes of
// multi-byte UTF-8 characters pass through unchanged.
std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string formatNumber(double value) {
    char text[32];
    // Rounding noise from sums does not show as a decimal: 12.0000000001 prints "12". A value such
    // as 3.04 is not whole and prints "3.0".
    if (std::fabs(value - std::round(value)) < 1e-9) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.1f", value);
    }
    return text;
}

std::string renderBarChart(const BarChart& chart) {
    const std::size_t groups = chart.categories.size();
    // At least 1, so a chart without series does not divide by zero below.
    const std::size_t perGroup = std::max<std::size_t>(1, chart.series.size());
    // A few groups spread over the minimum width with wider bars (room for their numbers);
    // many make the chart wider, and it scrolls.
    const double groupWidth =
        std::max(static_cast<double>(perGroup) * kNarrowestBar + kGroupGap,
                 (kMinimumWidth - kLeft - kRight) / static_cast<double>(std::max<std::size_t>(1, groups)));
    // With 2 series and 3 groups, 408 units are shared out as 136 per group; a bar could be 61
    // wide and is held to 44. With 20 groups the minimum of 46 per group applies, bars are 16 wide
    // and the chart grows to 992.
    const double barWidth =
        std::min(kWidestBar, (groupWidth - kGroupGap) / static_cast<double>(perGroup));
    const double barsWidth = static_cast<double>(perGroup) * barWidth;
    // The legend runs along the top in one line: wide enough for it too.
    double legendWidth = kLeft;
    for (const ChartSeries& s : chart.series) legendWidth += legendStep(s.name);
    const double width =
        std::max({kMinimumWidth, kLeft + kRight + static_cast<double>(groups) * groupWidth, legendWidth + kRight});
    // The axis starts at 0 and only larger values stretch it, so values are expected to be zero or
    // more.
    double top = 0;
    for (const ChartSeries& s : chart.series) {
        for (double v : s.values) top = std::max(top, v);
    }
    const double step = axisStep(top);
    // Rounded up to a whole step, so the highest line lies on the plot's upper edge. At least one
    // step, so y() has no zero divisor when there is nothing to show.
    const double axisTop = std::max(step, std::ceil(top / step) * step);
    // SVG counts y downwards: 0 lies at 224 and axisTop at 34.
    auto y = [&](double v) { return kTop + kPlotHeight - v / axisTop * kPlotHeight; };
    // Slanted names once they would run into each other.
    bool slant = groups > 6;
    // Assumes 7 units per byte: in a group 136 wide, a name of 19 bytes stays level and one of 20
    // slants the whole row.
    for (const std::string& c : chart.categories) slant = slant || static_cast<double>(c.size()) * 7.0 > groupWidth;
    const double height = kTop + kPlotHeight + (slant ? 76 : 30);

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" id=\"" + chart.id +
                      "\" role=\"img\" aria-label=\"" + escapeHtml(chart.title) + "\" width=\"" + num(width) +
                      "\" height=\"" + num(height) + "\" viewBox=\"0 0 " + num(width) + " " + num(height) + "\">";
    // Legend along the top.
    double lx = kLeft;
    for (const ChartSeries& s : chart.series) {
        svg += "<rect class=\"key\" x=\"" + num(lx) + "\" y=\"8\" width=\"12\" height=\"12\" rx=\"3\" fill=\"" +
               s.colour + "\"/><text x=\"" + num(lx + 17) + "\" y=\"18\" class=\"legend\">" + escapeHtml(s.name) +
               "</text>";
        lx += legendStep(s.name);
    }
    // Horizontal lines with their values.
    for (double v = 0; v <= axisTop + 1e-9; v += step) {
        svg += "<line class=\"grid\" x1=\"" + num(kLeft) + "\" x2=\"" + num(width - kRight) + "\" y1=\"" + num(y(v)) +
               "\" y2=\"" + num(y(v)) + "\"/><text class=\"tick\" x=\"" + num(kLeft - 8) + "\" y=\"" +
               num(y(v) + 4) + "\">" + formatNumber(v) + "</text>";
    }
    // Counts bars, not groups: 24 groups of 2 series still get their numbers, 25 do not.
    const bool labelBars = groups * perGroup <= 48;
    for (std::size_t g = 0; g < groups; ++g) {
        // Centres the bars in their group: 88 units of bars in a group of 136 leave 24 on each
        // side.
        const double gx = kLeft + static_cast<double>(g) * groupWidth + (groupWidth - barsWidth) / 2;
        const std::string category = escapeHtml(chart.categories[g]);
        for (std::size_t s = 0; s < chart.series.size(); ++s) {
            const ChartSeries& series = chart.series[s];
            // A series with fewer values than categories is drawn as 0 for the rest, not read past
            // its end.
            const double value = g < series.values.size() ? series.values[g] : 0;
            const double x = gx + static_cast<double>(s) * barWidth;
            const std::string shown = formatNumber(value);
            // Each bar is moved in by 1 and made 2 narrower, which leaves a gap of 2 between
            // neighbours.
            svg += "<rect class=\"bar\" data-series=\"" + escapeHtml(series.name) + "\" data-category=\"" + category +
                   "\" data-value=\"" + shown + "\" x=\"" + num(x + 1) + "\" y=\"" + num(y(value)) +
                   "\" width=\"" + num(barWidth - 2) + "\" height=\"" + num(kTop + kPlotHeight - y(value)) +
                   "\" rx=\"2\" fill=\"" + series.colour + "\"><title>" + category + " · " +
                   escapeHtml(series.name) + ": " + shown + "</title></rect>";
            // A zero bar gets no number above it, but its tooltip and data-value still say 0.
            if (labelBars && value > 0) {
                svg += "<text class=\"value\" x=\"" + num(x + barWidth / 2) + "\" y=\"" + num(y(value) - 4) +
                       "\">" + shown + "</text>";
            }
        }
        // The label is placed and rotated around this same point, so a slanted name stays attached
        // to the middle of its bars.
        const double cx = gx + barsWidth / 2;
        const double cy = kTop + kPlotHeight + 16;
        svg += "<text class=\"category" + std::string(slant ? " slanted" : "") + "\" x=\"" + num(cx) + "\" y=\"" +
               num(cy) + "\"" +
               (slant ? " transform=\"rotate(-35 " + num(cx) + " " + num(cy) + ")\"" : std::string()) + ">" +
               category + "</text>";
    }
    svg += "<line class=\"axis\" x1=\"" + num(kLeft) + "\" x2=\"" + num(width - kRight) + "\" y1=\"" +
           num(kTop + kPlotHeight) + "\" y2=\"" + num(kTop + kPlotHeight) + "\"/></svg>";
    return svg;
}
