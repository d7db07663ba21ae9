#include "game/analytics/RecordQueue.h"

#include <utility>

#include "game/analytics/AnalyticsCodec.h"

namespace {
const char kNoRecords[] = "null\n";
}  // namespace

RecordQueue::RecordQueue(std::size_t maxRecords) : maxRecords_(maxRecords), text_(kNoRecords) {}

void RecordQueue::clear() {
    records_.clear();
    lengths_.clear();
    text_ = kNoRecords;
}

void RecordQueue::assign(const Json::Value& array) {
    clear();
    if (!array.isArray()) return;
    // Kept as stored, even past the cap: the next append cuts it back.
    for (const Json::Value& record : array) add(record);
}

void RecordQueue::append(Json::Value record) {
    add(std::move(record));
    if (records_.size() > maxRecords_) dropOldest(records_.size() - maxRecords_);
}

void RecordQueue::add(Json::Value record) {
    std::string one = writeCompactJson(record);
    one.pop_back();  // the writer's final line feed ends the whole array, not each record
    if (records_.empty()) {
        text_.assign(1, '[');  // GCC 12 warns (-Wrestrict, wrongly) when a literal is assigned here
    } else {
        text_.resize(text_.size() - 2);  // "]\n"
        text_ += ',';
    }
    text_ += one;
    text_ += "]\n";
    records_.push_back(std::move(record));
    lengths_.push_back(one.size());
}

void RecordQueue::keepNewest(std::size_t count) {
    if (count < records_.size()) dropOldest(records_.size() - count);
}

void RecordQueue::dropOldest(std::size_t count) {
    if (count >= records_.size()) {
        clear();
        return;
    }
    // The dropped records and the comma after each, cut from behind the opening bracket at once.
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) bytes += lengths_[i] + 1;
    text_.erase(1, bytes);
    records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(count));
    lengths_.erase(lengths_.begin(), lengths_.begin() + static_cast<std::ptrdiff_t>(count));
}

Json::Value RecordQueue::toJson() const {
    if (records_.empty()) return Json::Value();
    Json::Value array(Json::arrayValue);
    for (const Json::Value& record : records_) array.append(record);
    return array;
}
