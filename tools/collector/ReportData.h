#pragma once
// The numbers the operators' report shows, counted from the stored rows in one pass.
//
// Records are read as the game writes them (docs/collector.md, "What the report counts"):
// launches from game_start, levels from levels_info (a "score" member is counted when a
// record has one), item uses from items_info, ad rewards and lucky-draw prizes from
// coins_info (id 1: an ad reward of num currency; id 2: lucky-draw prize num), languages and
// frame sizes from each installation's latest profile. Days are UTC dates of the records' own
// times. Earlier copies (see StoredRow) are not counted.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "tools/collector/RecordStore.h"

struct LevelCounts {
    int64_t played = 0;
    int64_t passed = 0;
    int64_t lost = 0;
    int64_t scored = 0;      // records that carried a score
    int64_t scoreTotal = 0;
    int64_t bestScore = 0;
};

struct DayCounts {
    int64_t launches = 0;
    int64_t activeInstallations = 0;
    int64_t adRewards = 0;
    int64_t adCurrency = 0;
};

struct ReportData {
    int64_t uploads = 0;
    int64_t records = 0;
    int64_t installations = 0;
    int64_t unreadable = 0;  // records whose fields the report could not use
    std::map<std::string, DayCounts> days;                        // "2023-11-14"
    std::map<int, LevelCounts> levels;
    std::map<std::pair<std::string, std::string>, int64_t> items;  // (item name, scene)
    std::map<int, int64_t> drawPrizes;                             // prize 1..8
    std::map<std::string, int64_t> languages;                      // installations per value
    std::map<std::string, int64_t> frameSizes;
};

class ReportBuilder {
public:
    void add(const StoredRow& row);
    ReportData finish();

private:
    void addRecord(const StoredRow& row, const std::string& installation);

    ReportData data_;
    int64_t lastUpload_ = 0;
    std::map<std::string, std::set<std::string>> activeByDay_;
    // Installation -> (language, frame size) of its latest upload.
    std::map<std::string, std::pair<std::string, std::string>> latestProfile_;
};

// Reads every row of the store into a report.
bool buildReport(RecordStore& store, ReportData& data, std::string* error);

// "bomb", "paint", "refresh", "lightning", or "item N" for an id the game does not have.
std::string itemName(const std::string& id);
// The UTC date of a time in seconds, "YYYY-MM-DD".
std::string utcDay(int64_t seconds);
