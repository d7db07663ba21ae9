/*
 * Turns stored rows into the report's counts in one pass. buildReport() has the store feed each
 * row to ReportBuilder::add(), which tracks uploads and profiles and passes records on to
 * addRecord(), where the queue name decides what is counted. finish() then adds the figures that
 * need the whole set, such as distinct installations per day.
 */
#include "tools/collector/ReportData.h"

#include <algorithm>
#include <ctime>

#include "game/progress/JsonText.h"
#include "tools/collector/RecordIdentity.h"

namespace {

// Whole decimal numbers only; records carry everything as text.
bool number(const Json::Value& record, const char* name, int64_t& out) {
    const Json::Value& v = record[name];
    if (!v.isString()) return false;
    const std::string text = v.asString();
    // At most 18 characters, so the sum below cannot overflow an int64_t, which holds every
    // 18-digit number.
    if (text.empty() || text.size() > 18) return false;
    std::size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size()) return false;
    int64_t value = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    out = start ? -value : value;
    return true;
}

}  // namespace

std::string itemName(const std::string& id) {
    static const char* const names[] = {"bomb", "paint", "refresh", "lightning"};
    // Only the single characters 1 to 4 have names: "3" gives "refresh", while "7" gives "item 7"
    // and "03" gives "item 03".
    if (id.size() == 1 && id[0] >= '1' && id[0] <= '4') return names[id[0] - '1'];
    return "item " + id;
}

std::string utcDay(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (!gmtime_r(&t, &parts)) return "?";
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

void ReportBuilder::add(const StoredRow& row) {
    const std::string installation = installationOf(row.profile);
    // Rows of one upload must arrive together, or it would be counted again. An upload without
    // records still counts and still updates the profile.
    if (row.uploadId != lastUpload_) {
        lastUpload_ = row.uploadId;
        ++data_.uploads;
        // Rows come by upload id, so the last one seen is the latest.
        latestProfile_[installation] = {profileValue(row.profile, "language"),
                                        profileValue(row.profile, "resolution")};
    }
    if (row.hasRecord && !row.earlierCopy) addRecord(row, installation);
}

void ReportBuilder::addRecord(const StoredRow& row, const std::string& installation) {
    // Counted before parsing, so the unreadable records are part of this total.
    ++data_.records;
    const ParsedJson parsed = parseJson(row.record);
    if (!parsed || !parsed.value.isObject()) {
        ++data_.unreadable;
        return;
    }
    const Json::Value& record = parsed.value;
    int64_t a = 0, b = 0;
    if (row.queue == "game_start") {
        if (!number(record, "start_time", a)) return void(++data_.unreadable);
        const std::string day = utcDay(a);
        ++data_.days[day].launches;
        activeByDay_[day].insert(installation);
    } else if (row.queue == "levels_info") {
        if (!number(record, "level", a) || !number(record, "flag", b)) return void(++data_.unreadable);
        LevelCounts& level = data_.levels[static_cast<int>(a)];
        ++level.played;
        // A flag other than 1 or -1 adds to played alone, so passed and lost need not add up to
        // played.
        if (b == 1) ++level.passed;
        if (b == -1) ++level.lost;
        int64_t score = 0;
        if (number(record, "score", score)) {
            ++level.scored;
            level.scoreTotal += score;
            level.bestScore = std::max(level.bestScore, score);
        }
    } else if (row.queue == "items_info") {
        if (!record["id"].isString()) return void(++data_.unreadable);
        ++data_.items[{itemName(record["id"].asString()), record["scene"].asString()}];
    } else if (row.queue == "coins_info") {
        if (!number(record, "id", a) || !number(record, "num", b)) return void(++data_.unreadable);
        int64_t time = 0;
        // An id of 1, num of 30 and time of 1700000000 add one reward and 30 currency to
        // 2023-11-14. A reward without a usable time is left out of the days but is not counted as
        // unreadable.
        if (a == 1 && number(record, "time", time)) {
            DayCounts& day = data_.days[utcDay(time)];
            ++day.adRewards;
            day.adCurrency += b;
        } else if (a == 2 && b >= 1 && b <= 8) {
            ++data_.drawPrizes[static_cast<int>(b)];
        }
    }
}

ReportData ReportBuilder::finish() {
    // Sets hold each installation once, however often it launched that day. Call finish() once:
    // the language and frame size tallies add to data_ itself.
    for (const auto& [day, installations] : activeByDay_) {
        data_.days[day].activeInstallations = static_cast<int64_t>(installations.size());
    }
    data_.installations = static_cast<int64_t>(latestProfile_.size());
    for (const auto& entry : latestProfile_) {
        ++data_.languages[entry.second.first];
        ++data_.frameSizes[entry.second.second];
    }
    return data_;
}

bool buildReport(RecordStore& store, ReportData& data, std::string* error) {
    ReportBuilder builder;
    // On failure data keeps what it held, since the counts gather in the local builder.
    if (!store.scan([&](const StoredRow& row) { builder.add(row); }, error)) return false;
    data = builder.finish();
    return true;
}
