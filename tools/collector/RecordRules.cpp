#include "tools/collector/RecordRules.h"

#include <algorithm>
#include <vector>

#include "game/analytics/CoinSources.h"

namespace aside {
const char* const kQueue = "queue_not_sent_by_game";
const char* const kMembers = "members";
const char* const kValue = "value";
const char* const kAhead = "ahead_of_server";
const char* const kBeforeFirstSeen = "before_first_seen";
const char* const kEarlierCopy = "earlier_copy";
}  // namespace aside

namespace {

// The game's levels (game/progress/SaneNumbers.h keeps them within this).
constexpr int64_t kHighestLevel = 1000000;
// The most currency one gain pays: far above the game's 50 for an ad, so a change of the
// game's amounts does not set its records aside.
constexpr int64_t kLargestGain = 1000;
// The result screens pay one for every 1000 points, ten at most.
constexpr int64_t kLargestPayout = 10;
// The last second of the year 9999, where every clock of the game stops.
constexpr int64_t kLatestClock = 253402300799;

bool sameMembers(const Json::Value& record, std::vector<std::string> expected) {
    std::vector<std::string> names = record.getMemberNames();
    std::sort(expected.begin(), expected.end());
    return names == expected;  // getMemberNames() is in ascending order too
}

// Reads members as numbers and checks them against the game's ranges; the first failure wins.
class Fields {
public:
    Fields(const Json::Value& record, int64_t now) : record_(record), now_(now) {}

    int64_t number(const char* name, int64_t low, int64_t high) {
        int64_t value = 0;
        const Json::Value& member = record_[name];
        if (!member.isString() || !canonicalNumber(member.asString(), value) || value < low || value > high) {
            ok_ = false;
        }
        return value;
    }
    // A device time: no earlier than any clock that runs the game. A time ahead of the server
    // is judged by the caller, as clock skew rather than a malformed value.
    int64_t time(const char* name) { return number(name, kEarliestRecordTime, kLatestClock); }
    void text(const char* name, const char* expected) {
        if (!record_[name].isString() || record_[name].asString() != expected) ok_ = false;
    }
    void require(bool condition) { ok_ = ok_ && condition; }
    bool ok() const { return ok_; }
    int64_t now() const { return now_; }

private:
    const Json::Value& record_;
    int64_t now_;
    bool ok_ = true;
};

RecordVerdict judged(Fields& fields, int64_t time) {
    RecordVerdict verdict;
    verdict.hasTime = true;
    verdict.time = time;
    if (!fields.ok()) {
        verdict.aside = aside::kValue;
    } else if (time > fields.now() + kMostAheadSeconds) {
        verdict.aside = aside::kAhead;
    }
    return verdict;
}

RecordVerdict launch(const Json::Value& record, int64_t now) {
    Fields f(record, now);
    return judged(f, f.time("start_time"));
}

RecordVerdict level(const Json::Value& record, int64_t now) {
    Fields f(record, now);
    f.number("level", 1, kHighestLevel);
    const int64_t flag = f.number("flag", -1, 1);
    f.require(flag != 0);
    const int64_t launched = f.time("stp"), start = f.time("start"), end = f.time("end");
    // The board starts after its launch and ends after it starts; its play time excludes
    // pauses, so it never exceeds the time between (whole seconds, rounded down).
    f.require(launched <= start && start <= end);
    f.number("runtime", 0, end - start + 1);
    return judged(f, end);
}

RecordVerdict item(const Json::Value& record, int64_t now) {
    Fields f(record, now);
    f.number("id", 1, 4);
    f.number("num", 1, 1);
    f.number("usetype", -1, -1);
    f.number("level", 1, kHighestLevel);
    f.text("scene", "GameScene");
    return judged(f, f.time("time"));
}

RecordVerdict coins(const Json::Value& record, int64_t now) {
    Fields f(record, now);
    const int64_t id = f.number("id", kFirstCoinSource, kLastCoinSource);
    switch (static_cast<CoinSource>(id)) {
        case CoinSource::DrawPrize: f.number("num", 1, 8); break;
        case CoinSource::StepPayout:
        case CoinSource::TimePayout: f.number("num", 1, kLargestPayout); break;
        default: f.number("num", 1, kLargestGain); break;
    }
    return judged(f, f.time("time"));
}

}  // namespace

const char* timeMemberOf(const std::string& queue) {
    if (queue == "game_start") return "start_time";
    if (queue == "levels_info") return "end";
    if (queue == "items_info" || queue == "coins_info" || queue == "iap_info" || queue == "share_info" ||
        queue == "hero_info") {
        return "time";
    }
    return nullptr;
}

bool canonicalNumber(const std::string& text, int64_t& out) {
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t digits = text.size() - start;
    if (digits == 0 || digits > 18 || (digits > 1 && text[start] == '0') || text == "-0") return false;
    int64_t value = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    out = start ? -value : value;
    return true;
}

RecordVerdict judgeRecord(const std::string& queue, const Json::Value& record, int64_t now) {
    struct Shape {
        const char* queue;
        std::vector<std::string> members;
        RecordVerdict (*judge)(const Json::Value&, int64_t);
    };
    static const Shape shapes[] = {
        {"game_start", {"start_time"}, launch},
        {"levels_info", {"level", "start", "end", "flag", "runtime", "stp"}, level},
        {"items_info", {"id", "num", "usetype", "level", "scene", "time"}, item},
        {"coins_info", {"id", "num", "time"}, coins},
    };
    RecordVerdict verdict;
    for (const Shape& shape : shapes) {
        if (queue != shape.queue) continue;
        if (!sameMembers(record, shape.members)) {
            verdict.aside = aside::kMembers;
            return verdict;
        }
        return shape.judge(record, now);
    }
    // Purchases, shares and heroes: the game has pushes for them but never calls them.
    verdict.aside = aside::kQueue;
    if (const char* member = timeMemberOf(queue)) {
        int64_t time = 0;
        if (record[member].isString() && canonicalNumber(record[member].asString(), time)) {
            verdict.hasTime = true;
            verdict.time = time;
        }
    }
    return verdict;
}
