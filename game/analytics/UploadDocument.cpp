/*
 * Assembles the upload body from queue texts that are already written, so only the profile and the
 * keys pass through the JSON writer here. buildUploadDocument collects the non-empty queues, joins
 * them into one object, then joins that object and the profile into the outer one. Member values
 * are inserted verbatim, so each must be complete JSON without a final line feed.
 */
#include "game/analytics/UploadDocument.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "game/analytics/AnalyticsCodec.h"
#include "game/analytics/lmAnalysis.h"
#include "game/analytics/lmDataVector.h"

namespace {

std::string withoutFinalLineFeed(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// A key exactly as the writer quotes it.
std::string quoted(const std::string& key) { return withoutFinalLineFeed(writeCompactJson(Json::Value(key))); }

// One object from already written member values, in the writer's key order.
std::string object(std::vector<std::pair<std::string, std::string>> members) {
    // The members {"b", "2"} and {"a", "1"} come out as {"a":1,"b":2}.
    std::sort(members.begin(), members.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i) out += ',';
        out += quoted(members[i].first);
        out += ':';
        out += members[i].second;
    }
    out += '}';
    return out;
}

}  // namespace

std::string buildUploadDocument(const lmAnalysis& analysis, lmDataVector& queues) {
    using Queue = lmDataVector::Queue;
    // A queue absent from this list is left out of the upload. lmAnalysis.cpp has its own list for
    // trimming what was sent, and the two have to name the same queues.
    const Queue all[] = {Queue::GameStart, Queue::LevelsInfo, Queue::ItemsInfo, Queue::IapInfo,
                         Queue::ShareInfo, Queue::CoinsInfo, Queue::HeroInfo};
    std::vector<std::pair<std::string, std::string>> present;
    for (Queue q : all) {
        if (queues.isEmpty(q)) continue;
        // Keys are encoded before object() sorts them, because encoding can change their order.
        present.emplace_back(analysis.lmMD5Encode(lmDataVector::queueKey(q)), std::string(queues.compactText(q)));
    }
    // A null POST_DATA when every queue is empty, as the writer puts a null member.
    std::string data = present.empty() ? std::string("null") : object(std::move(present));
    std::string info = withoutFinalLineFeed(writeCompactJson(analysis.get_post_info()));

    std::vector<std::pair<std::string, std::string>> top;
    top.emplace_back(analysis.lmMD5Encode("POST_DATA"), std::move(data));
    top.emplace_back(analysis.lmMD5Encode("POST_INFO"), std::move(info));
    std::string document = object(std::move(top));
    document += '\n';
    return document;
}
