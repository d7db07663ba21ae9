/*
 * Turns game events into JSON records, keeps them in seven bounded queues and mirrors the queues
 * in the preference file, so that events outlive the process until an upload takes them. A push
 * builds one record through member, which encodes key and value, and hands it to appendRecord,
 * which first checks that memory still matches storage, then appends and stores the whole queue.
 * The upload side reads a queue, trims it in memory and stores the rest. The encoding flag of
 * lmAnalysis steers every read, write and encoding, so it should be settled before the first use,
 * which already loads the queues.
 */
#include "game/analytics/lmDataVector.h"

#include <algorithm>

#include "engine/app/Session.h"
#include "engine/core/Log.h"
#include "engine/io/PreferenceFile.h"
#include "game/analytics/AnalyticsCodec.h"
#include "game/analytics/QueueStorage.h"
#include "game/analytics/lmAnalysis.h"
#include "game/progress/JsonText.h"

// The enum value is the index into queues_ and the arrays beside it. A new Queue value needs
// kQueueCount raised, a name in queueKey and an init call in sharedlmDataVector; without the
// first, slot would index past the end.
lmDataVector::lmDataVector() : queues_(kQueueCount, RecordQueue(kMaxRecords)) {}

lmDataVector* lmDataVector::sharedlmDataVector() {
    return &eng::Session::current().keep<lmDataVector>([] {
        // Lives as long as the game session: the pool's reference goes at the next drain, the
        // session holds this one.
        lmDataVector* queues = eng::createAutoreleased<lmDataVector>();
        queues->retain();
        queues->init_game_start();
        queues->init_levels_info();
        queues->init_items_info();
        queues->init_iap_info();
        queues->init_share_info();
        queues->init_coins_info();
        queues->init_hero_info();
        return queues;
    });
}

// Stored records stay and are loaded by the next object, but its push counts start again at 0, so
// a figure taken from the old object cannot be compared with them.
void lmDataVector::purgeSharedlmDataVector() { eng::Session::current().end<lmDataVector>(); }

// Changing one of these strings leaves the records stored under the old one unread.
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

Json::Value lmDataVector::queue(Queue which) const { return slot(which).toJson(); }

// The flag is read at each call, so a record keeps the encoding in force when it was pushed, even
// if the flag changes before the upload.
std::string lmDataVector::lmToEncode(const std::string& text) const {
    return analyticsEncodeValue(text, lmAnalysis::sharedlmAnalysis()->getLmFlag());
}

std::string lmDataVector::lmMD5Encode(const std::string& text) const {
    return analyticsEncodeKey(text, lmAnalysis::sharedlmAnalysis()->getLmFlag());
}

// Does not touch stored_. Written under a queue's key, the text therefore counts as stored by
// someone else, and the next push to that queue loads it before appending.
void lmDataVector::savedataToLocal(const std::string& key, const std::string& text) {
    saveQueueText(key, text, lmAnalysis::sharedlmAnalysis()->getLmFlag());
}

void lmDataVector::saveQueue(Queue which, const std::string& text) {
    stored_[index(which)] = saveQueueText(queueKey(which), text, lmAnalysis::sharedlmAnalysis()->getLmFlag());
}

std::string lmDataVector::loadDataFromLocal(const std::string& key) {
    return loadQueueText(key, lmAnalysis::sharedlmAnalysis()->getLmFlag());
}

// Says only that the file exists, not that a queue has records in it.
bool lmDataVector::isHaveDataSaveFile() { return eng::PreferenceFile::instance().fileExists(); }

void lmDataVector::loadQueue(Queue which) {
    const char* key = queueKey(which);
    const std::size_t i = index(which);
    const bool encoded = lmAnalysis::sharedlmAnalysis()->getLmFlag();
    // Remembered even when the text turns out empty or unusable, so the next push does not parse
    // the same text again but appends to the empty queue and overwrites it.
    stored_[i] = storedQueueValue(key, encoded);
    // Cleared before anything can fail, so each early return below leaves an empty queue and not
    // the former records.
    slot(which).clear();
    std::string text = loadQueueText(key, encoded);
    if (text.empty()) return;

    ParsedJson stored = parseJson(text);
    Json::Value& parsed = stored.value;
    // JSON null passes as an empty queue and is not reported. One element that is not an object
    // rejects the whole array: [{"a":"1"}, 5] loses both elements.
    bool usable = stored && (parsed.isArray() || parsed.isNull());
    if (usable && parsed.isArray()) {
        for (const Json::Value& record : parsed) {
            if (!record.isObject()) usable = false;
        }
    }
    if (!usable) {
        // Edited by hand or damaged. Appending to it is impossible and keeping it would
        // block the queue for good, so it is dropped and the next record starts afresh.
        if (!reportedBad_[i]) {
            eng::logLine("analytics: stored queue %s is not a JSON array of records (%s); dropping it (%zu bytes)",
                         key, stored ? "other JSON" : stored.error.c_str(), text.size());
            reportedBad_[i] = true;
        }
        return;
    }
    slot(which).assign(parsed);
}

void lmDataVector::init_game_start() { loadQueue(Queue::GameStart); }
void lmDataVector::init_levels_info() { loadQueue(Queue::LevelsInfo); }
void lmDataVector::init_items_info() { loadQueue(Queue::ItemsInfo); }
void lmDataVector::init_iap_info() { loadQueue(Queue::IapInfo); }
void lmDataVector::init_share_info() { loadQueue(Queue::ShareInfo); }
void lmDataVector::init_coins_info() { loadQueue(Queue::CoinsInfo); }
void lmDataVector::init_hero_info() { loadQueue(Queue::HeroInfo); }

// Relies on the text ending in a line feed even for an empty queue: "null" plus line feed is 5
// characters, and the view covers 4.
std::string_view lmDataVector::compactText(Queue which) const {
    const std::string& text = slot(which).text();
    return std::string_view(text).substr(0, text.size() - 1);  // without the final line feed
}

// Values go in as JSON strings, numbers too: a level of 12 is written as "12".
void lmDataVector::member(Json::Value& record, const char* key, const std::string& value) const {
    record[lmMD5Encode(key)] = Json::Value(lmToEncode(value));
}

void lmDataVector::appendRecord(Queue which, Json::Value record) {
    const std::size_t i = index(which);
    // The stored copy is the master. While it is still the very value this queue stored, it
    // holds exactly this queue and reading it again would only rebuild the same records.
    if (storedQueueValue(queueKey(which), lmAnalysis::sharedlmAnalysis()->getLmFlag()) != stored_[i]) {
        loadQueue(which);
    }
    RecordQueue& q = slot(which);
    q.append(std::move(record));
    // Must follow the append, so that the stored text includes the new record. It also renews
    // stored_, which lets the next push skip the reload.
    saveQueue(which, q.text());
    // Good text has replaced the bad, so damage found after this push is logged again.
    reportedBad_[i] = false;
    // Never lowered, neither by trimming nor by the record limit. If a document was built at 10
    // pushes and the count is now 13, the 3 newest records came later and must stay.
    ++pushes_[i];
    if (which == Queue::LevelsInfo) {
        // The line is cut at kLogLineBytes anyway; formatting a thousand records only to drop
        // them would cost more than the push itself.
        const std::string_view text = compactText(which);
        // Limited before the cast, so the length fits the int that "%.*s" takes. The explicit
        // length also keeps the final line feed out of the log.
        const int shown = static_cast<int>(std::min<std::size_t>(text.size(), eng::kLogLineBytes));
        eng::logLine("the level info is : %.*s", shown, text.data());
    }
}

// Storage still holds the removed records until storeQueue or the next push writes the queue; a
// reload before that brings them back.
void lmDataVector::keepNewestInMemory(Queue which, Json::ArrayIndex keepNewest) {
    slot(which).keepNewest(keepNewest);
}

void lmDataVector::storeQueue(Queue which) {
    const RecordQueue& q = slot(which);
    // loadQueue returns on empty text before parsing, so an emptied queue is not taken for a
    // damaged one.
    saveQueue(which, q.empty() ? std::string() : q.text());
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
    // Read at the push, not at the upload: a record sent during a later launch keeps its own
    // launch's time. Before gameLanched has run, it is "0".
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

// Equal records are not merged here; two identical pushes give two entries.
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

// All twelve parameters are strings, so two swapped arguments compile without complaint; callers
// must keep this order.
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
