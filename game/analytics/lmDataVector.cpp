#include "game/analytics/lmDataVector.h"


#include "engine/core/Log.h"
#include "engine/io/PreferenceFile.h"
#include "game/analytics/AnalyticsCodec.h"
#include "game/analytics/QueueStorage.h"
#include "game/analytics/lmAnalysis.h"
#include "game/progress/JsonText.h"

namespace {
lmDataVector* g_dataVector = nullptr;

std::string withoutFinalLineFeed(const std::string& text) {
    if (!text.empty() && text.back() == '\n') return text.substr(0, text.size() - 1);
    return text;
}
}  // namespace

lmDataVector* lmDataVector::sharedlmDataVector() {
    if (!g_dataVector) {
        // Lives for the whole process: the pool's reference goes at the next drain, this one stays.
        g_dataVector = eng::createAutoreleased<lmDataVector>();
        g_dataVector->retain();
        g_dataVector->init_game_start();
        g_dataVector->init_levels_info();
        g_dataVector->init_items_info();
        g_dataVector->init_iap_info();
        g_dataVector->init_share_info();
        g_dataVector->init_coins_info();
        g_dataVector->init_hero_info();
    }
    return g_dataVector;
}

void lmDataVector::purgeSharedlmDataVector() {
    if (g_dataVector) g_dataVector->release();
    g_dataVector = nullptr;
}

const char* lmDataVector::queueKey(Queue which) {
    switch (which) {
        case Queue::GameStart: return "game_start";
        case Queue::LevelsInfo: return "levels_info";
        case Queue::ItemsInfo: return "items_info";
        case Queue::CoinsInfo: return "coins_info";
        case Queue::IapInfo: return "iap_info";
        case Queue::ShareInfo: return "share_info";
        case Queue::HeroInfo: return "hero_info";
    }
    return "";
}

Json::Value& lmDataVector::slot(Queue which) {
    switch (which) {
        case Queue::GameStart: return game_start;
        case Queue::LevelsInfo: return levels_info;
        case Queue::ItemsInfo: return items_info;
        case Queue::CoinsInfo: return coins_info;
        case Queue::IapInfo: return iap_info;
        case Queue::ShareInfo: return share_info;
        case Queue::HeroInfo: return hero_info;
    }
    return game_start;
}

const Json::Value& lmDataVector::queue(Queue which) const {
    return const_cast<lmDataVector*>(this)->slot(which);
}

std::string lmDataVector::lmToEncode(const std::string& text) const {
    return analyticsEncodeValue(text, lmAnalysis::sharedlmAnalysis()->getLmFlag());
}

std::string lmDataVector::lmMD5Encode(const std::string& text) const {
    return analyticsEncodeKey(text, lmAnalysis::sharedlmAnalysis()->getLmFlag());
}

void lmDataVector::savedataToLocal(const std::string& key, const std::string& text) {
    saveQueueText(key, text, lmAnalysis::sharedlmAnalysis()->getLmFlag());
}

std::string lmDataVector::loadDataFromLocal(const std::string& key) {
    return loadQueueText(key, lmAnalysis::sharedlmAnalysis()->getLmFlag());
}

bool lmDataVector::isHaveDataSaveFile() { return eng::PreferenceFile::instance().fileExists(); }

Json::Value lmDataVector::loadQueue(Queue which) {
    const char* key = queueKey(which);
    std::string text = loadDataFromLocal(key);
    compactValid_[index(which)] = false;
    if (text.empty()) return Json::Value();

    ParsedJson stored = parseJson(text);
    Json::Value& parsed = stored.value;
    bool usable = stored && (parsed.isArray() || parsed.isNull());
    if (usable && parsed.isArray()) {
        for (const Json::Value& record : parsed) {
            if (!record.isObject()) usable = false;
        }
    }
    if (!usable) {
        // Edited by hand or damaged. Appending to it is impossible and keeping it would
        // block the queue for good, so it is dropped and the next record starts afresh.
        if (!reportedBad_[index(which)]) {
            eng::logLine("analytics: stored queue %s is not a JSON array of records (%s); dropping it (%zu bytes)",
                         key, stored ? "other JSON" : stored.error.c_str(), text.size());
            reportedBad_[index(which)] = true;
        }
        return Json::Value();
    }
    return parsed;
}

void lmDataVector::init_game_start() { game_start = loadQueue(Queue::GameStart); }
void lmDataVector::init_levels_info() { levels_info = loadQueue(Queue::LevelsInfo); }
void lmDataVector::init_items_info() { items_info = loadQueue(Queue::ItemsInfo); }
void lmDataVector::init_iap_info() { iap_info = loadQueue(Queue::IapInfo); }
void lmDataVector::init_share_info() { share_info = loadQueue(Queue::ShareInfo); }
void lmDataVector::init_coins_info() { coins_info = loadQueue(Queue::CoinsInfo); }
void lmDataVector::init_hero_info() { hero_info = loadQueue(Queue::HeroInfo); }

const std::string& lmDataVector::compactText(Queue which) {
    const std::size_t i = index(which);
    if (!compactValid_[i]) {
        compact_[i] = withoutFinalLineFeed(writeCompactJson(slot(which)));
        compactValid_[i] = true;
    }
    return compact_[i];
}

void lmDataVector::member(Json::Value& record, const char* key, const std::string& value) const {
    record[lmMD5Encode(key)] = Json::Value(lmToEncode(value));
}

void lmDataVector::appendRecord(Queue which, Json::Value record) {
    Json::Value& q = slot(which);
    const std::size_t i = index(which);
    // The stored copy is the master. When it still holds exactly what this queue last wrote,
    // parsing it again would only rebuild the queue already in memory.
    std::string storedText = loadDataFromLocal(queueKey(which));
    const bool unchanged = compactValid_[i] && !q.isNull() && storedText.size() == compact_[i].size() + 1 &&
                           storedText.compare(0, compact_[i].size(), compact_[i]) == 0 && storedText.back() == '\n';
    if (!unchanged) {
        q = Json::Value();
        q = loadQueue(which);
    }
    q.append(std::move(record));
    if (q.size() > kMaxRecords) {
        Json::Value newest(Json::arrayValue);
        for (Json::ArrayIndex i = q.size() - kMaxRecords; i < q.size(); ++i) newest.append(std::move(q[i]));
        q.swap(newest);
    }
    std::string text = writeCompactJson(q);
    savedataToLocal(queueKey(which), text);
    compact_[i] = withoutFinalLineFeed(text);
    compactValid_[i] = true;
    reportedBad_[i] = false;
    ++pushes_[i];
    if (which == Queue::LevelsInfo) {
        eng::logLine("the level info is : %s", withoutFinalLineFeed(text).c_str());
    }
}

void lmDataVector::keepNewestInMemory(Queue which, Json::ArrayIndex keepNewest) {
    compactValid_[index(which)] = false;
    Json::Value& q = slot(which);
    if (!q.isArray() || keepNewest == 0) {
        q = Json::Value();
        return;
    }
    if (keepNewest >= q.size()) return;
    Json::Value newest(Json::arrayValue);
    for (Json::ArrayIndex i = q.size() - keepNewest; i < q.size(); ++i) newest.append(std::move(q[i]));
    q.swap(newest);
}

void lmDataVector::push_vector_game_start(const std::string& start_time) {
    Json::Value record;
    member(record, "start_time", start_time);
    appendRecord(Queue::GameStart, std::move(record));
}

void lmDataVector::push_vector_levels_info(const std::string& start, const std::string& end,
                                           const std::string& flag, const std::string& level,
                                           const std::string& runtime) {
    // "stp" ties the record to the launch it happened in.
    Json::Value record;
    member(record, "level", level);
    member(record, "start", start);
    member(record, "end", end);
    member(record, "flag", flag);
    member(record, "runtime", runtime);
    member(record, "stp", std::to_string(lmAnalysis::sharedlmAnalysis()->launchTime));
    appendRecord(Queue::LevelsInfo, std::move(record));
}

void lmDataVector::push_vector_items_info(const std::string& id, const std::string& num,
                                          const std::string& usetype, const std::string& level,
                                          const std::string& scene, const std::string& time) {
    Json::Value record;
    member(record, "id", id);
    member(record, "num", num);
    member(record, "usetype", usetype);
    member(record, "level", level);
    member(record, "scene", scene);
    member(record, "time", time);
    appendRecord(Queue::ItemsInfo, std::move(record));
}

void lmDataVector::push_vector_coins_info(const std::string& id, const std::string& num, const std::string& time) {
    Json::Value record;
    member(record, "id", id);
    member(record, "num", num);
    member(record, "time", time);
    appendRecord(Queue::CoinsInfo, std::move(record));
}

void lmDataVector::push_vector_share_info(const std::string& id, const std::string& level,
                                          const std::string& scene, const std::string& time) {
    Json::Value record;
    member(record, "id", id);
    member(record, "level", level);
    member(record, "scene", scene);
    member(record, "time", time);
    appendRecord(Queue::ShareInfo, std::move(record));
}

void lmDataVector::push_vector_hero_info(const std::string& id, const std::string& level,
                                         const std::string& state, const std::string& time) {
    Json::Value record;
    member(record, "id", id);
    member(record, "level", level);
    member(record, "state", state);
    member(record, "time", time);
    appendRecord(Queue::HeroInfo, std::move(record));
}

void lmDataVector::push_vector_iap_info(const std::string& items, const std::string& rec,
                                        const std::string& order_id, const std::string& trade_id,
                                        const std::string& results, const std::string& state,
                                        const std::string& money, const std::string& currency,
                                        const std::string& level, const std::string& scene,
                                        const std::string& time, const std::string& type) {
    Json::Value record;
    member(record, "items", items);
    member(record, "rec", rec);
    member(record, "order_id", order_id);
    member(record, "trade_id", trade_id);
    member(record, "results", results);
    member(record, "state", state);
    member(record, "money", money);
    member(record, "currency", currency);
    member(record, "level", level);
    member(record, "scene", scene);
    member(record, "time", time);
    member(record, "type", type);
    appendRecord(Queue::IapInfo, std::move(record));
}
