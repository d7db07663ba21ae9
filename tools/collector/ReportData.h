#pragma once
// The numbers the operators' report shows, counted by the database (one grouped query per
// figure), over a range of UTC days of the records' own times.
//
// Only records in order count (RecordRules.h): a record the game could not have written is
// set aside when it is stored and shows only among the ingestion warnings. So every figure is
// bounded by what the game sends, whatever was uploaded: days by the range (at most
// kMaxReportDays), levels by kLevelsShown (higher ones grouped), items and currency sources
// by the game's ids; profile values (languages, frame sizes, versions, channels) are free
// text from devices and show as the kTopValues most common, the rest grouped as "other".
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/analytics/CoinSources.h"
#include "tools/collector/RecordStore.h"

constexpr int64_t kMaxReportDays = 366;
constexpr int64_t kDefaultReportDays = 90;
constexpr int kLevelsShown = 50;  // levels above are counted as one group, kLevelsShown + 1
constexpr std::size_t kTopValues = 10;
constexpr std::size_t kLongestValueShown = 40;

// UTC days since the epoch, both ends included.
struct ReportRange {
    int64_t fromDay = 0;
    int64_t toDay = 0;
};

struct LevelCounts {
    int64_t played = 0;
    int64_t passed = 0;
    int64_t lost = 0;
};

struct CurrencyGains {
    int64_t gains = 0;     // records
    int64_t currency = 0;  // item currency paid (a draw prize's from the draw's table)
};

struct DayCounts {
    int64_t launches = 0;
    int64_t activeInstallations = 0;
    int64_t newInstallations = 0;    // first launch that day
    int64_t playSeconds = 0;         // classic levels ended that day
    int64_t playingInstallations = 0;
    std::map<int, CurrencyGains> currency;  // by CoinSource
};

// Installations whose first launch was on `day`, and how many of them launched again on the
// first, seventh and thirtieth day after.
struct Cohort {
    int64_t day = 0;
    int64_t installations = 0;
    int64_t d1 = 0, d7 = 0, d30 = 0;
};

// Installations per value of one profile member (their latest upload's).
struct Breakdown {
    std::vector<std::pair<std::string, int64_t>> top;  // most common first, values cut to kLongestValueShown
    int64_t otherValues = 0;
    int64_t otherInstallations = 0;
};

struct IngestionWarning {
    std::string kind;    // "set aside" or "refused"
    std::string reason;  // RecordRules.h's aside reasons, or a refusal's reason
    std::string queue;   // for records set aside
    int64_t count = 0;
};

struct ReportData {
    int64_t uploads = 0;
    int64_t records = 0;  // in order
    int64_t setAside = 0;
    int64_t installations = 0;
    ReportRange range;
    int64_t latestDay = 0;  // the latest day with a launch; retention past it is not known yet
    std::map<int64_t, DayCounts> days;  // days of the range with anything in them
    std::vector<Cohort> cohorts;
    std::map<int, LevelCounts> levels;       // level (kLevelsShown + 1: all above)
    std::map<int, int64_t> furthestLevel;    // installations by the highest level they played
    std::map<int, int64_t> items;            // item id 1..4 -> uses
    std::map<int, int64_t> drawPrizes;       // prize 1..8 -> draws
    Breakdown languages, frameSizes, versions, channels;
    std::vector<IngestionWarning> warnings;
};

// The range for `from`/`to` ("YYYY-MM-DD", either may be empty): an empty `to` is the latest
// day with a launch (today when there is none), an empty `from` kDefaultReportDays before
// `to`. False with the reason when a date is malformed, the range runs backwards or is longer
// than kMaxReportDays (BadRange), or when the store failed (StoreFailed).
enum class RangeChoice { Chosen, BadRange, StoreFailed };
RangeChoice chooseReportRange(RecordStore& store, const std::string& from, const std::string& to, ReportRange& range,
                              std::string* error);

bool buildReport(RecordStore& store, const ReportRange& range, ReportData& data, std::string* error);

// "bomb", "paint", "refresh", "lightning".
std::string itemName(int id);
// The lucky draw's prize as the award card names it: "1: +99" ... "8: paint".
std::string prizeName(int prize);
// The currency a lucky-draw prize pays (0 for the free item prizes 6..8).
int prizeCurrency(int prize);
// "ad rewards", "daily gifts", ...
std::string coinSourceName(int source);
// The UTC date of a day since the epoch, "YYYY-MM-DD".
std::string dayName(int64_t day);
// The day since the epoch of "YYYY-MM-DD"; false when it is not such a date.
bool parseDay(const std::string& text, int64_t& day);
