// A queue keeps its stored text in step with its records piece by piece; whatever happens to
// it, the text must be byte for byte what the compact writer makes of the records, since that
// text is what the stored copy, the upload and the collector see.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "game/analytics/AnalyticsCodec.h"
#include "game/analytics/RecordQueue.h"

namespace {

Json::Value record(int n) {
    Json::Value r;
    r["time"] = std::to_string(1700000000 + n);
    r["id"] = std::to_string(n % 4 + 1);
    // Text the writer must escape, and a member whose key sorts first.
    if (n % 3 == 0) r["scene"] = "Game\"Scene\"\\\n\xe6\x98\x9f";
    if (n % 5 == 0) r["a"] = Json::Value(Json::objectValue);
    return r;
}

// The queue against the plain model of it: every record in order, the newest `max` kept.
class Model {
public:
    explicit Model(std::size_t max) : max_(max), queue_(max) {}
    void append(int n) {
        queue_.append(record(n));
        model_.push_back(record(n));
        while (model_.size() > max_) model_.pop_front();
    }
    void keepNewest(std::size_t count) {
        queue_.keepNewest(count);
        while (model_.size() > count) model_.pop_front();
    }
    void assign(const Json::Value& array) {
        queue_.assign(array);
        model_.clear();
        if (array.isArray())
            for (const Json::Value& r : array) model_.push_back(r);
    }
    void check(const std::string& step) const {
        SCOPED_TRACE(step);
        Json::Value expected;
        for (const Json::Value& r : model_) expected.append(r);
        EXPECT_EQ(queue_.toJson(), expected);
        EXPECT_EQ(queue_.text(), writeCompactJson(expected));
        EXPECT_EQ(queue_.size(), model_.size());
        EXPECT_EQ(queue_.empty(), model_.empty());
    }

private:
    std::size_t max_;
    RecordQueue queue_;
    std::deque<Json::Value> model_;
};

TEST(RecordQueue, TextIsWhatTheCompactWriterMakesOfTheRecordsAfterEveryChange) {
    Model q(5);
    q.check("new");
    for (int n = 0; n < 12; ++n) {
        q.append(n);
        q.check("append " + std::to_string(n));
    }
    q.keepNewest(5);
    q.check("keep as many as there are");
    q.keepNewest(2);
    q.check("keep the newest two");
    q.append(20);
    q.check("append after a cut");
    q.keepNewest(0);
    q.check("keep none");
    q.append(21);
    q.check("append to an emptied queue");

    Json::Value stored(Json::arrayValue);
    for (int n = 30; n < 38; ++n) stored.append(record(n));
    q.assign(stored);
    q.check("assign more than the cap");  // a queue read back keeps what was stored...
    q.append(40);
    q.check("append after assign");  // ...until the next record cuts it back
    q.assign(Json::Value());
    q.check("assign null");
}

TEST(RecordQueue, ACapOfOneKeepsOnlyTheNewest) {
    Model q(1);
    for (int n = 0; n < 3; ++n) {
        q.append(n);
        q.check("append " + std::to_string(n));
    }
}

}  // namespace
