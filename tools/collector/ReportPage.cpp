/*
 * Turns a filled ReportData into one HTML string by concatenation. renderReportPage() writes the
 * head, then appends one section() per topic, whose body comes from a table builder here or from a
 * chart passed through chartOrEmpty(). Text is escaped where it enters the markup: section(),
 * empty() and cell() escape the text they are given, while ids, total() labels and finished bodies
 * are joined as they are. Nothing here changes the data or keeps anything between calls.
 */
#include "tools/collector/ReportPage.h"

#include "tools/collector/ReportCharts.h"

// The default blocks scripts, images, fonts and connections; the one exception lets the inline
// style element apply. Only single quotes are used, so the policy fits unescaped into the meta
// element's double-quoted attribute. The header's extern declaration gives the constant external
// linkage, which a const at namespace scope lacks by default.
const char* const kReportContentPolicy = "default-src 'none'; style-src 'unsafe-inline'";

namespace {

// Pasted unescaped between the style tags, so class names must match the markup built below. The
// raw literal ends at the first closing parenthesis directly followed by a double quote; no rule
// may contain that pair.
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
table{border-collapse:collapse;font-size:13px}th,td{padding:3px 10px;text-align:right}
th{color:#8e4ec6;border-bottom:1px solid #e9d7ef}td.text,th.text{text-align:left}
tr:nth-child(even) td{background:#fdf4fa}.warn b{color:#e4406f}
)";


// `title` and `note` are plain text and escaped here; `body` must already be markup and `id` a
// plain token, as both go in unchanged. The body gets its own scrolling box, so a wide chart or
// table scrolls inside its section instead of widening the page.
std::string section(const std::string& id, const std::string& title, const std::string& note,
                    const std::string& body, bool wide = false) {
    return "<section id=\"" + id + "\"" + (wide ? " class=\"wide\"" : "") + "><h2>" + escapeHtml(title) + "</h2>" +
           (note.empty() ? "" : "<p class=\"note\">" + escapeHtml(note) + "</p>") + "<div class=\"scroll\">" +
           body + "</div></section>";
}

std::string empty(const std::string& text) { return "<p class=\"empty\">" + escapeHtml(text) + "</p>"; }

// Emptiness is judged by the categories, not the values: a chart whose bars are all zero still
// goes to the renderer.
std::string chartOrEmpty(const BarChart& chart, const std::string& none) {
    return chart.categories.empty() ? empty(none) : renderBarChart(chart);
}

// The label is written unescaped, both as an attribute value and as visible text, so pass a
// literal without quotes or angle brackets.
std::string total(const std::string& label, int64_t value) {
    return "<div class=\"total\" data-total=\"" + label + "\"><b>" + std::to_string(value) + "</b>" + label +
           "</div>";
}

// `isText` only chooses left alignment; both forms are escaped. A cell with markup inside, like
// the bold count in warningsTable(), is written out by hand.
std::string cell(const std::string& text, bool isText = false) {
    return std::string(isText ? "<td class=\"text\">" : "<td>") + escapeHtml(text) + "</td>";
}

// A share of a cohort that came back, or "-" while the day it needs has not come yet.
std::string returned(int64_t back, int64_t of, int64_t day, int after, int64_t latestDay) {
    // With latestDay 20006, a cohort of day 20000 shows its D1 (day 20001) but "-" for D7 (day
    // 20007). The dash keeps "not known yet" apart from 0%, which means the day came and nobody
    // returned.
    if (day + after > latestDay) return cell("-");
    // 3 back of 8 gives 37.5; a cohort of zero gives 0 instead of dividing by zero.
    const double share = of ? 100.0 * static_cast<double>(back) / static_cast<double>(of) : 0.0;
    return "<td data-returned=\"" + std::to_string(back) + "\">" + formatNumber(share) + "% (" +
           std::to_string(back) + ")</td>";
}

std::string retentionTable(const ReportData& data) {
    if (data.cohorts.empty()) return empty("No first launches in this range.");
    std::string table = "<table id=\"retention\"><tr><th class=\"text\">first launch</th><th>installations</th>"
                        "<th>D1</th><th>D7</th><th>D30</th></tr>";
    // The offsets 1, 7 and 30 must agree with the counts they are passed with: they decide only
    // whether a count is shown, not how it was counted.
    for (const Cohort& c : data.cohorts) {
        table += "<tr data-day=\"" + dayName(c.day) + "\">" + cell(dayName(c.day), true) +
                 cell(std::to_string(c.installations)) + returned(c.d1, c.installations, c.day, 1, data.latestDay) +
                 returned(c.d7, c.installations, c.day, 7, data.latestDay) +
                 returned(c.d30, c.installations, c.day, 30, data.latestDay) + "</tr>";
    }
    return table + "</table>";
}

// What each reason means, for the operator reading the warnings.
std::string meaning(const std::string& reason) {
    // The first member of each pair must equal the stored reason code exactly, or the lookup falls
    // through to the raw code.
    static const std::pair<const char*, const char*> meanings[] = {
        {"queue_not_sent_by_game", "a queue the game never fills"},
        {"members", "members missing or extra"},
        {"value", "a number malformed or outside the game's range"},
        {"ahead_of_server", "clock skew: more than a day ahead of the server"},
        {"before_first_seen", "clock skew: dated before its installation was first seen"},
        {"queue_too_long", "a queue longer than the game keeps"},
        {"over_upload_limit", "over the uploads allowed per installation and hour"},
        {"over_record_limit", "over the records allowed per installation and hour"},
    };
    for (const auto& [name, text] : meanings) {
        if (reason == name) return text;
    }
    // A code without an entry shows as itself, so its warning still appears; cell() escapes it in
    // the table.
    return reason;
}

std::string warningsTable(const ReportData& data) {
    if (data.warnings.empty()) return empty("None: every upload was in order.");
    std::string table = "<table id=\"warnings\"><tr><th class=\"text\">what</th><th class=\"text\">why</th>"
                        "<th class=\"text\">queue</th><th>count</th></tr>";
    for (const IngestionWarning& w : data.warnings) {
        // The attributes keep the raw reason and queue while the cells show sentences, so
        // rewording meaning() leaves the attributes unchanged. Any kind other than "refused" reads
        // as records set aside.
        table += "<tr class=\"warn\" data-reason=\"" + escapeHtml(w.reason) + "\" data-queue=\"" +
                 escapeHtml(w.queue) + "\" data-count=\"" + std::to_string(w.count) + "\">" +
                 cell(w.kind == "refused" ? "uploads refused" : "records set aside", true) +
                 cell(meaning(w.reason), true) + cell(w.queue, true) + "<td><b>" + std::to_string(w.count) +
                 "</b></td></tr>";
    }
    return table + "</table>";
}

}  // namespace

std::string renderReportPage(const ReportData& data, const std::string& generatedAt) {
    const std::string none = "Nothing of this kind in this range.";
    const std::string range = dayName(data.range.fromDay) + " to " + dayName(data.range.toDay);
    // The policy comes ahead of the style element because a meta policy governs only what follows
    // it. Wrapping the constants in std::string makes + join strings, since two C strings cannot
    // be added.
    std::string html =
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(kReportContentPolicy) + "\">"
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
        "<title>Gumdrop Rush: what players do</title><style>" +
        std::string(kStyle) + "</style></head><body><header><h1>Gumdrop Rush: what players do</h1><p>" +
        escapeHtml(generatedAt) + " &middot; <span id=\"range\">" + range + "</span> (UTC days of the records)</p></header><main>";
    html += section("totals", "Stored so far", "",
                    "<div class=\"totals\">" + total("uploads", data.uploads) + total("records", data.records) +
                        total("installations", data.installations) + total("set aside", data.setAside) + "</div>",
                    true);
    html += section("ingestion", "Ingestion warnings",
                    "Records the game could not have written are stored set aside and counted here, never in the "
                    "charts; refused uploads are those whose signature held.",
                    warningsTable(data), true);
    html += section("per-day", "Launches, active and new installations per day",
                    "An installation is active on a day it launched, and new on the day of its first launch.",
                    chartOrEmpty(daysChart(data), none), true);
    html += section("cohorts", "Retention by first launch",
                    "Of the installations first launched on a day, those that launched again one, seven and thirty "
                    "days later; \"-\" until that day has come in the data.",
                    retentionTable(data));
    html += section("play-time", "Play time per day", "The play time of classic levels, by the day each ended.",
                    chartOrEmpty(playTimeChart(data), none));
    html += section("per-level", "Levels played, passed and lost", "Classic levels, by level number.",
                    chartOrEmpty(levelsChart(data), none));
    html += section("where-players-stop", "Where players stop",
                    "Installations by the highest classic level they played in this range.",
                    chartOrEmpty(furthestChart(data), none));
    html += section("item-uses", "Item uses by item", "Every use, free or paid for, in all three modes.",
                    chartOrEmpty(itemsChart(data), none));
    html += section("currency-gained", "Item currency gained per day",
                    "Every gain the game pays, by source: rewarded ads, daily gifts, lucky-draw prizes and the "
                    "payouts of the 30-move and 60-second modes.",
                    chartOrEmpty(currencyChart(data), none), true);
    html += section("draw-prizes", "Lucky-draw prizes", "Draws by the prize they won.", chartOrEmpty(prizesChart(data), none));
    // Shared by the four breakdown sections below; taking the number from kTopValues (10) keeps
    // the note in step with that constant.
    const std::string latest = "Installations by their latest upload; the " + std::to_string(kTopValues) +
                               " most common values, the rest together.";
    html += section("versions", "Game versions", latest,
                    chartOrEmpty(breakdownChart("version-chart", "Game versions", data.versions, colour::kGrape), none));
    html += section("channels", "Channels", latest,
                    chartOrEmpty(breakdownChart("channel-chart", "Channels", data.channels, colour::kLemon), none));
    html += section("languages", "Device languages", latest,
                    chartOrEmpty(breakdownChart("language-chart", "Device languages", data.languages, colour::kBlueberry),
                                 none));
    html += section("frame-sizes", "Frame sizes", latest,
                    chartOrEmpty(breakdownChart("frame-chart", "Frame sizes", data.frameSizes, colour::kMint), none));
    return html + "</main></body></html>\n";
}
