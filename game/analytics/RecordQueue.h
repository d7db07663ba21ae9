#pragma once
// One event queue as memory holds it: the records in order, and the text its stored copy has
// for them, kept in step record by record. The text is exactly what the compact JSON writer
// makes of the array of records ("[r1,r2]\n"; "null\n" when there are none), so appending a
// record or dropping the oldest touches only the ends of the text instead of writing every
// record again.
#include <json/json.h>

#include <cstddef>
#include <deque>
#include <string>

class RecordQueue {
public:
    // Past maxRecords records the oldest go.
    explicit RecordQueue(std::size_t maxRecords);

    // Replaces the records with the elements of `array` (null for none), all of them: the
    // next append cuts the queue back to its cap.
    void assign(const Json::Value& array);
    // Appends a record; past the cap the oldest go.
    void append(Json::Value record);
    // Keeps only the newest `count` records.
    void keepNewest(std::size_t count);
    void clear();

    bool empty() const { return records_.empty(); }
    std::size_t size() const { return records_.size(); }
    // The compact writer's text of the array of records, final line feed included.
    const std::string& text() const { return text_; }
    // The records as a JSON array; null when there are none.
    Json::Value toJson() const;

private:
    void add(Json::Value record);
    void dropOldest(std::size_t count);

    std::size_t maxRecords_;
    std::deque<Json::Value> records_;
    std::deque<std::size_t> lengths_;  // bytes of each record's text, in the same order
    std::string text_;
};
