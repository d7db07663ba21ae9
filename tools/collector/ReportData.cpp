/*
 * Works out the report's figures with SQL in the store and copies the grouped results into
 * ReportData. chooseReportRange() settles the first and last day, then buildReport() clears the
 * result and has Figures run its queries one after another until one fails. Several queries write
 * into the same data.days entries, creating a day when they first meet it, so their order matters
 * in places. Days are whole UTC days since the epoch, and both ends of a range belong to it.
 * Totals, breakdowns and warnings cover the whole store, not the range.
 */
#include "tools/collector/ReportData.h"

#include <chrono>
#include <ctime>

#include "tools/collector/RecordRules.h"

namespace {

// The SQL below spells the same number out as 86400; the two must agree, or rows land on other
// days than the range asks for.
constexpr int64_t kDay = 86400;

// The pieces of SQL every figure shares; the member names are ours, never upload text.
struct Sql {
    const SchemaDialect& dialect;
    std::string number(const char* member) const { return recordNumber(dialect, member); }
    // Records of one queue in order, dated within [$1, $2).
    static std::string inRange(const char* queue) {
        return std::string("FROM records WHERE queue = '") + queue +
               "' AND aside IS NULL AND record_time >= $1 AND record_time < $2";
    }
    // Keeps the number of groups bounded: kLevelsShown itself stays as it is, and everything above
    // becomes kLevelsShown + 1. The expression is written twice into the CASE, so it must be one
    // that may be evaluated twice.
    std::string levelGroup(const std::string& level) const {
        return "CASE WHEN " + level + " > " + std::to_string(kLevelsShown) + " THEN " +
               std::to_string(kLevelsShown + 1) + " ELSE " + level + " END";
    }
};

// One run of the report's queries. It holds references to the store, its dialect and the result,
// so all of them must outlive it.
class Figures {
public:
    Figures(RecordStore& store, const ReportRange& range, ReportData& data, std::string* error)
        : store_(store), sql_{store.dialect()}, data_(data), error_(error),
          seconds_{range.fromDay * kDay, (range.toDay + 1) * kDay}, days_{range.fromDay, range.toDay} {}

    // Stops at the first query that fails, leaving the later figures unfilled. currency() must
    // come before prizes(), which adds to the draw entries that currency() sets to 0; the other
    // way round the draws' currency would be wiped.
    bool all() {
        return totals() && launches() && cohorts() && levels() && furthest() && playTime() && items() && currency() &&
               prizes() && breakdowns() && warnings();
    }

private:
    bool query(const std::string& sql, const std::vector<int64_t>& parameters,
               const std::function<void(const SqlRow&)>& row) {
        return store_.select(sql, parameters, row, error_);
    }

    // Counted over everything stored. Earlier copies are in neither record count: they are not in
    // order, and the set-aside count leaves them out by name, which must stay the text of
    // aside::kEarlierCopy.
    bool totals() {
        return query("SELECT (SELECT count(*) FROM uploads), (SELECT count(*) FROM records WHERE aside IS NULL), "
                     "(SELECT count(*) FROM records WHERE aside IS NOT NULL AND aside <> 'earlier_copy'), "
                     "(SELECT count(*) FROM installations)",
                     {}, [&](const SqlRow& r) {
                         data_.uploads = r.integer(0);
                         data_.records = r.integer(1);
                         data_.setAside = r.integer(2);
                         data_.installations = r.integer(3);
                     });
    }

    // An installation that launches three times in a day adds 3 to the launches and 1 to the
    // active installations.
    bool launches() {
        return query("SELECT record_time / 86400, count(*), count(DISTINCT installation) " + Sql::inRange("game_start") +
                         " GROUP BY 1",
                     seconds_, [&](const SqlRow& r) {
                         DayCounts& day = data_.days[r.integer(0)];
                         day.launches = r.integer(1);
                         day.activeInstallations = r.integer(2);
                     });
    }

    // Cohorts by the day of each installation's first launch; their sizes are the new
    // installations of each day.
    bool cohorts() {
        // Deliberately without the range: a first launch can only be found in the whole history,
        // or an old installation would look new on its first day inside the range. The range is
        // applied afterwards, to the cohort's day.
        const std::string launchDays =
            "SELECT DISTINCT installation, record_time / 86400 AS d FROM records WHERE queue = 'game_start' AND "
            "aside IS NULL";
        // Counts a return on exactly the nth day: for a cohort of day 100, after(7) wants a launch
        // on day 107, and one on 106 or 108 does not count. The CASE has no ELSE, so other days
        // give NULL, which count() skips.
        auto after = [](int n) {
            return "count(DISTINCT CASE WHEN a.d = f.c + " + std::to_string(n) + " THEN a.installation END)";
        };
        return query("WITH days AS (" + launchDays +
                         "), firsts AS (SELECT installation, min(d) AS c FROM days GROUP BY installation) "
                         "SELECT f.c, count(DISTINCT f.installation), " + after(1) + ", " + after(7) + ", " +
                         after(30) +
                         " FROM firsts f JOIN days a ON a.installation = f.installation WHERE f.c >= $1 AND "
                         "f.c <= $2 GROUP BY f.c ORDER BY f.c",
                     days_, [&](const SqlRow& r) {
                         data_.cohorts.push_back({r.integer(0), r.integer(1), r.integer(2), r.integer(3), r.integer(4)});
                         // The DISTINCT count is needed because the join yields one row for each
                         // day an installation launched.
                         data_.days[r.integer(0)].newInstallations = r.integer(1);
                     });
    }

    // A record in order has flag 1 or -1 and nothing else, so passed and lost add up to played.
    bool levels() {
        const std::string level = sql_.levelGroup(sql_.number("level")), flag = sql_.number("flag");
        return query("SELECT l, count(*), sum(CASE WHEN f = 1 THEN 1 ELSE 0 END), sum(CASE WHEN f = -1 THEN 1 ELSE 0 "
                     "END) FROM (SELECT " + level + " AS l, " + flag + " AS f " + Sql::inRange("levels_info") +
                         ") AS x GROUP BY l",
                     seconds_, [&](const SqlRow& r) {
                         data_.levels[static_cast<int>(r.integer(0))] = {r.integer(1), r.integer(2), r.integer(3)};
                     });
    }

    // The inner query reduces each installation to its highest level within the range, so one that
    // played 5, 8 and 6 is counted once, under 8.
    bool furthest() {
        return query("SELECT " + sql_.levelGroup("m") + ", count(*) FROM (SELECT max(" + sql_.number("level") +
                         ") AS m " + Sql::inRange("levels_info") + " GROUP BY installation) AS x GROUP BY 1",
                     seconds_, [&](const SqlRow& r) {
                         data_.furthestLevel[static_cast<int>(r.integer(0))] = r.integer(1);
                     });
    }

    // A level record is dated by its end, so a board played across midnight gives all its seconds
    // to the day it ended.
    bool playTime() {
        return query("SELECT record_time / 86400, sum(" + sql_.number("runtime") + "), count(DISTINCT installation) " +
                         Sql::inRange("levels_info") + " GROUP BY 1",
                     seconds_, [&](const SqlRow& r) {
                         DayCounts& day = data_.days[r.integer(0)];
                         day.playSeconds = r.integer(1);
                         day.playingInstallations = r.integer(2);
                     });
    }

    // Counting rows counts uses, since a use in order has a "num" of 1.
    bool items() {
        return query("SELECT " + sql_.number("id") + ", count(*) " + Sql::inRange("items_info") + " GROUP BY 1",
                     seconds_, [&](const SqlRow& r) { data_.items[static_cast<int>(r.integer(0))] = r.integer(1); });
    }

    bool currency() {
        return query("SELECT record_time / 86400, " + sql_.number("id") + ", count(*), sum(" + sql_.number("num") +
                         ") " + Sql::inRange("coins_info") + " GROUP BY 1, 2",
                     seconds_, [&](const SqlRow& r) {
                         const int source = static_cast<int>(r.integer(1));
                         // Makes the entry even when the amount is 0, which is how the currency
                         // chart knows the day had gains.
                         CurrencyGains& gains = data_.days[r.integer(0)].currency[source];
                         gains.gains = r.integer(2);
                         // A draw's "num" names its prize; its currency is the draw table's.
                         gains.currency = source == static_cast<int>(CoinSource::DrawPrize) ? 0 : r.integer(3);
                     });
    }

    bool prizes() {
        return query("SELECT record_time / 86400, " + sql_.number("num") + ", count(*) " + Sql::inRange("coins_info") +
                         " AND " + sql_.number("id") + " = " + std::to_string(static_cast<int>(CoinSource::DrawPrize)) +
                         " GROUP BY 1, 2",
                     seconds_, [&](const SqlRow& r) {
                         const int prize = static_cast<int>(r.integer(1));
                         // Rows are grouped by day as well, so the same prize comes back once for
                         // each day and has to be summed over the range.
                         data_.drawPrizes[prize] += r.integer(2);
                         CurrencyGains& gains = data_.days[r.integer(0)].currency[static_cast<int>(CoinSource::DrawPrize)];
                         // Three draws of prize 2 on one day add 3 * 50 = 150 to that day's draw
                         // currency.
                         gains.currency += prizeCurrency(prize) * r.integer(2);
                     });
    }

    // Installations by a profile member of their latest upload: the database groups and
    // orders them, and only the most common values are kept here.
    bool breakdown(const char* column, Breakdown& out) {
        return query(std::string("SELECT ") + column + ", count(*) FROM uploads WHERE id IN (SELECT max(id) FROM "
                                                       "uploads GROUP BY installation) GROUP BY 1 ORDER BY 2 DESC, 1",
                     {}, [&](const SqlRow& r) {
                         // Rows arrive most common first, ties by value, so the first kTopValues
                         // rows are the ones to keep and the rest are only summed.
                         if (out.top.size() < kTopValues) {
                             std::string value = r.values[0];
                             if (value.size() > kLongestValueShown) {
                                 // The limit is in bytes, not characters, so the cut may fall
                                 // inside a UTF-8 sequence.
                                 value.resize(kLongestValueShown);
                                 // Not through the middle of a character.
                                 while (!value.empty() && (static_cast<unsigned char>(value.back()) & 0xc0) == 0x80) {
                                     value.pop_back();
                                 }
                                 // The loop has removed the continuation bytes, so a lead byte
                                 // left at the end has no tail. A multi-byte character that ended
                                 // exactly at the cut goes as well; a plain ASCII ending is left
                                 // alone.
                                 if (!value.empty() && static_cast<unsigned char>(value.back()) >= 0xc0) value.pop_back();
                                 value += "\xe2\x80\xa6";
                             }
                             // Appended, not merged: two long values with the same beginning stay
                             // separate entries under the same shortened name.
                             out.top.emplace_back(value, r.integer(1));
                         } else {
                             ++out.otherValues;
                             out.otherInstallations += r.integer(1);
                         }
                     });
    }

    bool breakdowns() {
        return breakdown("p_language", data_.languages) && breakdown("p_resolution", data_.frameSizes) &&
               breakdown("p_version", data_.versions) && breakdown("p_channel_id", data_.channels);
    }

    // Set-aside records come first, by reason and queue, then refusals summed over all days. A
    // refused upload has no queue to name, hence the empty third field.
    bool warnings() {
        return query("SELECT aside, queue, count(*) FROM records WHERE aside IS NOT NULL AND aside <> 'earlier_copy' "
                     "GROUP BY 1, 2 ORDER BY 1, 2",
                     {}, [&](const SqlRow& r) {
                         data_.warnings.push_back({"set aside", r.values[0], r.values[1], r.integer(2)});
                     }) &&
               query("SELECT reason, sum(uploads) FROM refusals GROUP BY 1 ORDER BY 1", {}, [&](const SqlRow& r) {
                   data_.warnings.push_back({"refused", r.values[0], "", r.integer(1)});
               });
    }

    RecordStore& store_;
    Sql sql_;
    ReportData& data_;
    std::string* error_;
    // $1 and $2 for record times, the end exclusive: days 19000 to 19001 give 1641600000 and
    // 1641772800, the start of day 19002.
    std::vector<int64_t> seconds_;
    // $1 and $2 for cohorts(), as day numbers with both ends included.
    std::vector<int64_t> days_;
};

int64_t today() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() /
           kDay;
}

}  // namespace

std::string itemName(int id) {
    static const char* const names[] = {"bomb", "paint", "refresh", "lightning"};
    return id >= 1 && id <= 4 ? names[id - 1] : "item " + std::to_string(id);
}

std::string prizeName(int prize) {
    // The lucky draw's eight slots, as the award card names them.
    static const char* const names[] = {"+99", "+50", "+20", "+10", "+5", "refresh", "bomb", "paint"};
    // Prize 1 reads "1: +99"; a number outside the eight slots is shown bare.
    return prize >= 1 && prize <= 8 ? std::to_string(prize) + ": " + names[prize - 1] : std::to_string(prize);
}

int prizeCurrency(int prize) {
    // The draw's table (game/menus/PrizeTable.cpp): prizes 1..5 pay currency, 6..8 a free use.
    static const int currency[] = {99, 50, 20, 10, 5, 0, 0, 0};
    // An unknown prize counts as no currency rather than reading past the table.
    return prize >= 1 && prize <= 8 ? currency[prize - 1] : 0;
}

std::string coinSourceName(int source) {
    switch (static_cast<CoinSource>(source)) {
        case CoinSource::AdReward: return "ad rewards";
        case CoinSource::DrawPrize: return "lucky-draw prizes";
        case CoinSource::DailyGift: return "daily gifts";
        case CoinSource::StepPayout: return "30-move payouts";
        case CoinSource::TimePayout: return "60-second payouts";
    }
    // Reached by a number that is none of the sources above. With no default in the switch, a
    // compiler that checks enum switches can point out a source added without a name.
    return "source " + std::to_string(source);
}

// Day 19000 gives "2022-01-08"; a day whose year does not fit the calendar structure gives "?".
std::string dayName(int64_t day) {
    std::time_t t = static_cast<std::time_t>(day * kDay);
    std::tm parts{};
    if (!gmtime_r(&t, &parts)) return "?";
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

bool parseDay(const std::string& text, int64_t& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // Checking each digit first means that std::stoi below cannot throw, and that signs or spaces,
    // which it would accept, are turned away.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    std::tm parts{};
    parts.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    parts.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    parts.tm_mday = std::stoi(text.substr(8, 2));
    // Kept aside because timegm() rewrites parts with the normalized date, and the comparison
    // needs what was typed.
    const int month = parts.tm_mon, date = parts.tm_mday;
    const std::time_t t = timegm(&parts);
    // timegm folds 2023-02-30 into March: such a date is not a date.
    if (t == static_cast<std::time_t>(-1) || parts.tm_mon != month || parts.tm_mday != date) return false;
    // Exact, also before 1970, because t is a midnight. For the same reason -1 can only mean
    // failure: the day before the epoch is -86400.
    day = static_cast<int64_t>(t) / kDay;
    return true;
}

// Separates a range the caller got wrong (BadRange) from a query that failed (StoreFailed). The
// range may already be partly written when either is returned, so use it only after Chosen.
RangeChoice chooseReportRange(RecordStore& store, const std::string& from, const std::string& to, ReportRange& range,
                              std::string* error) {
    auto refuse = [&](const std::string& why) {
        if (error) *error = why;
        return RangeChoice::BadRange;
    };
    // The end is settled first, since a missing start is counted back from it.
    if (!to.empty()) {
        if (!parseDay(to, range.toDay)) return refuse("to: " + to + " is not a date (YYYY-MM-DD)");
    } else {
        bool any = false;
        if (!store.select("SELECT max(record_time) FROM records WHERE queue = 'game_start' AND aside IS NULL", {},
                          [&](const SqlRow& r) {
                              // max() returns one row even when nothing matches, holding NULL.
                              // That would read as day 0, so any records whether there was a
                              // launch, and today stands in when there was none.
                              any = !r.isNull(0);
                              range.toDay = r.integer(0) / kDay;
                          },
                          error)) {
            return RangeChoice::StoreFailed;
        }
        if (!any) range.toDay = today();
    }
    if (!from.empty()) {
        if (!parseDay(from, range.fromDay)) return refuse("from: " + from + " is not a date (YYYY-MM-DD)");
    } else {
        // One less than the default because the last day counts too: a default of 7 days ending on
        // day 107 would start on 101.
        range.fromDay = range.toDay - (kDefaultReportDays - 1);
    }
    if (range.fromDay > range.toDay) return refuse("the range ends before it begins");
    if (range.toDay - range.fromDay + 1 > kMaxReportDays) {
        return refuse("a range of at most " + std::to_string(kMaxReportDays) + " days");
    }
    return RangeChoice::Chosen;
}

// Takes the range as it is given; its order and length are checked in chooseReportRange(). On
// false the data may be partly filled.
bool buildReport(RecordStore& store, const ReportRange& range, ReportData& data, std::string* error) {
    // Needed before the queries run: cohorts, breakdowns and warnings append and prizes add up, so
    // a reused object would count twice.
    data = ReportData();
    data.range = range;
    // The newest launch in the whole store, which may lie outside the range being reported.
    if (!store.select("SELECT max(record_time) FROM records WHERE queue = 'game_start' AND aside IS NULL", {},
                      [&](const SqlRow& r) { data.latestDay = r.isNull(0) ? today() : r.integer(0) / kDay; }, error)) {
        return false;
    }
    return Figures(store, range, data, error).all();
}
