#pragma once
// The seven event queues. Each is mirrored in the preference file under its own key and the
// stored copy is the master: a push reads the queue again when anyone else stored it since
// this queue did, appends, and stores the whole queue's text, which goes to the file's
// writer at once, so a kill never loses a recorded event.
//
// A push costs the same at any queue length, a few microseconds: the queue keeps its stored
// text in step record by record (RecordQueue), and tells whether the stored copy is still its
// own by the handle of the value it stored, never by reading the text back.
#include <json/json.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "game/analytics/KoviIO.h"
#include "game/analytics/RecordQueue.h"

class lmDataVector : public eng::Ref, public KoviIO {
public:
    enum class Queue { GameStart, LevelsInfo, ItemsInfo, CoinsInfo, IapInfo, ShareInfo, HeroInfo };
    static constexpr int kQueueCount = 7;
    // An upload that is never confirmed must not let a queue grow without end: past this
    // many records the oldest go.
    static constexpr Json::ArrayIndex kMaxRecords = 1000;

    static lmDataVector* sharedlmDataVector();
    // Drops the singleton so the next use loads the queues again (tests, the runner's reboot).
    static void purgeSharedlmDataVector();
    // The storage key and the POST_DATA member name of a queue.
    static const char* queueKey(Queue queue);

    lmDataVector();
    virtual bool init() { return true; }

    void push_vector_game_start(const std::string& start_time);
    void push_vector_levels_info(const std::string& start, const std::string& end, const std::string& flag,
                                 const std::string& level, const std::string& runtime);
    void push_vector_items_info(const std::string& id, const std::string& num, const std::string& usetype,
                                const std::string& level, const std::string& scene, const std::string& time);
    void push_vector_coins_info(const std::string& id, const std::string& num, const std::string& time);
    void push_vector_share_info(const std::string& id, const std::string& level, const std::string& scene,
                                const std::string& time);
    void push_vector_hero_info(const std::string& id, const std::string& level, const std::string& state,
                               const std::string& time);
    void push_vector_iap_info(const std::string& items, const std::string& rec, const std::string& order_id,
                              const std::string& trade_id, const std::string& results, const std::string& state,
                              const std::string& money, const std::string& currency, const std::string& level,
                              const std::string& scene, const std::string& time, const std::string& type);

    // Copies of the in-memory queues: null when empty, otherwise an array of records.
    Json::Value get_game_start() const { return queue(Queue::GameStart); }
    Json::Value get_levels_info() const { return queue(Queue::LevelsInfo); }
    Json::Value get_items_info() const { return queue(Queue::ItemsInfo); }
    Json::Value get_coins_info() const { return queue(Queue::CoinsInfo); }
    Json::Value get_iap_info() const { return queue(Queue::IapInfo); }
    Json::Value get_share_info() const { return queue(Queue::ShareInfo); }
    Json::Value get_hero_info() const { return queue(Queue::HeroInfo); }
    Json::Value queue(Queue which) const;
    bool isEmpty(Queue which) const { return slot(which).empty(); }

    void init_game_start();
    void init_levels_info();
    void init_items_info();
    void init_iap_info();
    void init_share_info();
    void init_coins_info();
    void init_hero_info();

    void savedataToLocal(const std::string& key, const std::string& text);
    std::string loadDataFromLocal(const std::string& key);
    bool isHaveDataSaveFile();

    std::string lmToEncode(const std::string& text) const;
    std::string lmMD5Encode(const std::string& text) const;

    // Upload bookkeeping. Pushes ever made to a queue by this process; an upload remembers
    // the figure when it builds its document, so it can tell its records from later ones.
    uint64_t pushCount(Queue which) const { return pushes_[index(which)]; }
    // Keeps only the newest `keepNewest` records of a queue in memory (null when none);
    // storeQueue then stores the result.
    void keepNewestInMemory(Queue which, Json::ArrayIndex keepNewest);
    // Stores the in-memory queue ("" when it is empty), as an upload does once its records
    // were taken.
    void storeQueue(Queue which);
    // The in-memory queue in compact form without the final line feed ("null" when empty).
    // A push already keeps this text, so the upload splices it instead of copying and
    // rewriting a thousand records on the main thread. Valid until the queue changes.
    std::string_view compactText(Queue which) const;

private:
    static std::size_t index(Queue which) { return static_cast<std::size_t>(which); }
    RecordQueue& slot(Queue which) { return queues_[index(which)]; }
    const RecordQueue& slot(Queue which) const { return queues_[index(which)]; }
    // Makes the in-memory queue the stored one (empty when nothing usable is stored). Text
    // that is not an array of records is dropped with one log line per queue and process.
    void loadQueue(Queue which);
    void saveQueue(Queue which, const std::string& text);
    void appendRecord(Queue which, Json::Value record);
    void member(Json::Value& record, const char* key, const std::string& value) const;

    // game_start, levels_info, items_info, coins_info, iap_info, share_info, hero_info.
    std::vector<RecordQueue> queues_;
    // The stored value each queue last stored or loaded: while the preference file still
    // holds this very value, nobody else stored the queue and there is nothing to read back.
    std::array<std::shared_ptr<const std::string>, kQueueCount> stored_;
    std::array<uint64_t, kQueueCount> pushes_{};
    std::array<bool, kQueueCount> reportedBad_{};
};
