/*
 * Collects analytics events and posts them to the server, dropping them from the queues once the
 * server confirms. lmConfig() fills in the settings and device profile first; the push methods
 * then turn their arguments into strings and hand them to lmDataVector's queues. uploadRequest()
 * sends the profile and the queued records in one document and remembers in a SentMark how many
 * pushes each queue had seen. uploadRequest_Finished() uses that mark to remove what the confirmed
 * request carried, so events pushed during the upload stay queued for a later one.
 */
#include "game/analytics/lmAnalysis.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/Session.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "game/analytics/AnalyticsCodec.h"
#include "game/analytics/QueueStorage.h"
#include "game/analytics/UploadDocument.h"
#include "game/analytics/lmAnalysisForAndroid.h"
#include "game/progress/Md5.h"

namespace {
using Queue = lmDataVector::Queue;
// markSent() and removeSent() use each value as an array index, so a new queue has to be added
// here and fit the SentMark arrays; left out of this list it would not be marked or trimmed.
constexpr Queue kAllQueues[] = {Queue::GameStart, Queue::LevelsInfo, Queue::ItemsInfo, Queue::IapInfo,
                                Queue::ShareInfo,  Queue::CoinsInfo,  Queue::HeroInfo};
}  // namespace

lmAnalysis* lmAnalysis::sharedlmAnalysis() {
    return &eng::Session::current().keep<lmAnalysis>([] {
        // Lives as long as the game session: the pool's reference goes at the next drain, the
        // session holds this one (an upload in flight holds another).
        lmAnalysis* analysis = eng::createAutoreleased<lmAnalysis>();
        analysis->retain();
        return analysis;
    });
}

// A later sharedlmAnalysis() call makes a new object, which needs lmConfig() again before it
// uploads.
void lmAnalysis::purgeSharedlmAnalysis() { eng::Session::current().end<lmAnalysis>(); }

unsigned long lmAnalysis::getTime_stamp() {
    return static_cast<unsigned long>(eng::Clock::instance().seconds());
}

// The profile is read from the host once, here, so a changed language or time zone is not seen
// until the next lmConfig(). The host's methods have to be registered by then.
void lmAnalysis::lmConfig(const AnalyticsSettings& settings) {
    lmAnalysis* a = sharedlmAnalysis();
    auto host = [](const char* method) { return lmAnalysisForAndroid::getJavaString(method); };
    a->setLmSeverURL(settings.url);
    // With the flag off, lmToEncode() and lmMD5Encode() return their text unchanged and the queues
    // are stored as plain text.
    a->setLmFlag(false);
    a->setLmPassWordMd5(settings.signingConstant);
    a->m_separator = settings.separator;
    a->setLmDeviceID(host("getDeviceID"));
    a->setLmOSversion(host("getAndroidVersion"));
    a->setLmPhoneModel(host("getPhoneModel"));
    a->setLmOperators(host("getOperator"));
    a->setLmAccess(host("getAccess"));
    a->setLmCountry(host("getCountry"));
    a->setLmTime_zone(host("getTimeZone"));
    a->setLmLanguage(host("getLanguage"));
    a->setLmIsdebug("NO");
    a->setLmIdfv("");
    a->setLmIdfa("");
    a->setLmImsi(host("getIMSI"));
    a->setLmDevice_id_type(host("getDeviceIDType"));
    a->setLmAppPackageName(host("getPackageName"));
    a->setLmVersion(host("getVersion"));
    a->setLmSdk_version("5");
    a->setLmResolution(host("getScreenResolution"));
    a->setLmChannelID(host("getChannelID"));
    a->setLmChannelType(host("getChannelType"));
}

std::string lmAnalysis::lmToEncode(const std::string& text) const { return analyticsEncodeValue(text, getLmFlag()); }
std::string lmAnalysis::lmMD5Encode(const std::string& text) const { return analyticsEncodeKey(text, getLmFlag()); }

std::string lmAnalysis::get_appname() const { return lmToEncode(getLmAppPackageName()); }
std::string lmAnalysis::get_os_type() const { return lmToEncode("android"); }
std::string lmAnalysis::get_os_version() const { return lmToEncode(getLmOSversion()); }
std::string lmAnalysis::get_device_id() const { return lmToEncode(getLmDeviceID()); }
std::string lmAnalysis::get_phone_model() const { return lmToEncode(getLmPhoneModel()); }
std::string lmAnalysis::get_operators() const { return lmToEncode(getLmOperators()); }
std::string lmAnalysis::get_channel_type() const { return lmToEncode(getLmChannelType()); }
std::string lmAnalysis::get_channel_id() const { return lmToEncode(getLmChannelID()); }
std::string lmAnalysis::get_version() const { return lmToEncode(getLmVersion()); }
std::string lmAnalysis::get_sdk_version() const { return lmToEncode(getLmSdk_version()); }
std::string lmAnalysis::get_imsi() const { return lmToEncode(getLmImsi()); }
std::string lmAnalysis::get_device_id_type() const { return lmToEncode(getLmDevice_id_type()); }
std::string lmAnalysis::get_access() const { return lmToEncode(getLmAccess()); }
std::string lmAnalysis::get_idfv() const { return lmToEncode(getLmIdfv()); }
std::string lmAnalysis::get_idfa() const { return lmToEncode(getLmIdfa()); }
std::string lmAnalysis::get_country() const { return lmToEncode(getLmCountry()); }
std::string lmAnalysis::get_language() const { return lmToEncode(getLmLanguage()); }
std::string lmAnalysis::get_resolution() const { return lmToEncode(getLmResolution()); }
std::string lmAnalysis::get_isdebug() const { return lmToEncode(getLmIsdebug()); }
std::string lmAnalysis::get_time_zone() const { return lmToEncode(getLmTime_zone()); }

std::string lmAnalysis::get_post_id() const {
    return lmToEncode(getLmDeviceID() + "_" + std::to_string(getTime_stamp()));
}

std::string lmAnalysis::get_post_device_time() const { return lmToEncode(std::to_string(getTime_stamp())); }

std::string lmAnalysis::get_md5() const {
    // Hashes id_time, separator, package name, separator and signing constant, in that order. The
    // inputs are the plain values and the result skips lmToEncode(), so the signature is a bare
    // hex digest whatever the flag.
    return md5Hex(getLmDeviceID() + "_" + std::to_string(getTime_stamp()) + m_separator + getLmAppPackageName() +
                  m_separator + getLmPassWordMd5());
}

Json::Value lmAnalysis::get_post_info() const {
    Json::Value info;
    auto put = [&](const char* key, std::string value) { info[lmMD5Encode(key)] = Json::Value(std::move(value)); };
    // The clock is read in this order: identifier, device time, signature.
    put("post_id", get_post_id());
    put("post_device_time", get_post_device_time());
    put("appname", get_appname());
    put("MD5", get_md5());
    put("os_type", get_os_type());
    put("os_version", get_os_version());
    put("device_id", get_device_id());
    put("phone_model", get_phone_model());
    put("operators", get_operators());
    put("channel_type", get_channel_type());
    put("channel_id", get_channel_id());
    put("version", get_version());
    put("sdk_version", get_sdk_version());
    put("imsi", get_imsi());
    put("device_id_type", get_device_id_type());
    put("access", get_access());
    put("idfv", get_idfv());
    put("idfa", get_idfa());
    put("country", get_country());
    put("language", get_language());
    put("resolution", get_resolution());
    put("isdebug", get_isdebug());
    put("time_zone", get_time_zone());
    return info;
}

Json::Value lmAnalysis::get_post_data() const {
    Json::Value data;
    lmDataVector* queues = lmDataVector::sharedlmDataVector();
    for (Queue q : kAllQueues) {
        // An empty queue gets no member at all; with nothing queued, data stays JSON null rather
        // than an empty object.
        if (!queues->isEmpty(q)) data[lmMD5Encode(lmDataVector::queueKey(q))] = queues->queue(q);
    }
    return data;
}

// Save and load have to run under the same flag: it changes the key too, so text saved under one
// setting is not found under the other.
void lmAnalysis::savedataToLocal(const std::string& key, const std::string& text) {
    saveQueueText(key, text, getLmFlag());
}

std::string lmAnalysis::loadDataFromLocal(const std::string& key) { return loadQueueText(key, getLmFlag()); }

void lmAnalysis::game_start_push(unsigned long start_time) {
    lmDataVector::sharedlmDataVector()->push_vector_game_start(std::to_string(start_time));
}

void lmAnalysis::levels_info_push(unsigned long start, unsigned long end, int flag, int level,
                                  unsigned long runtime) {
    lmDataVector::sharedlmDataVector()->push_vector_levels_info(std::to_string(start), std::to_string(end),
                                                                std::to_string(flag), std::to_string(level),
                                                                std::to_string(runtime));
}

void lmAnalysis::items_info_push(int id, int num, int usetype, int level, const std::string& scene,
                                 unsigned long time) {
    lmDataVector::sharedlmDataVector()->push_vector_items_info(std::to_string(id), std::to_string(num),
                                                               std::to_string(usetype), std::to_string(level),
                                                               scene, std::to_string(time));
}

void lmAnalysis::share_info_push(int id, int level, const std::string& scene, unsigned long time) {
    lmDataVector::sharedlmDataVector()->push_vector_share_info(std::to_string(id), std::to_string(level), scene,
                                                               std::to_string(time));
    // Shares and purchases go out at once, together with whatever the other queues hold; level,
    // item, hero and coin records wait for the next upload.
    uploadRequest();
}

void lmAnalysis::hero_info_push(int id, int level, int state, unsigned long time) {
    lmDataVector::sharedlmDataVector()->push_vector_hero_info(std::to_string(id), std::to_string(level),
                                                              std::to_string(state), std::to_string(time));
}

void lmAnalysis::iap_info_push(const std::string& items, const std::string& rec, const std::string& order_id,
                               const std::string& trade_id, int results, int state, const std::string& money,
                               const std::string& currency, int level, const std::string& scene,
                               unsigned long time, int type) {
    lmDataVector::sharedlmDataVector()->push_vector_iap_info(
        items, rec, order_id, trade_id, std::to_string(results), std::to_string(state), money, currency,
        std::to_string(level), scene, std::to_string(time), std::to_string(type));
    uploadRequest();
}

void coins_info_push(int id, int num, float time) {
    lmDataVector::sharedlmDataVector()->push_vector_coins_info(std::to_string(id), std::to_string(num),
                                                               std::to_string(static_cast<unsigned long>(time)));
}

void coins_gain_push(CoinSource source, int num) {
    lmDataVector::sharedlmDataVector()->push_vector_coins_info(std::to_string(static_cast<int>(source)),
                                                               std::to_string(num),
                                                               std::to_string(lmAnalysis::getTime_stamp()));
}

void lmAnalysis::gameLanched() {
    // launchTime is set before the push so that the record and the member hold the same second,
    // and the upload comes last so that it carries the new start record.
    launchTime = static_cast<uint32_t>(getTime_stamp());
    game_start_push(launchTime);
    uploadRequest();
}

lmAnalysis::SentMark lmAnalysis::markSent() const {
    SentMark mark;
    lmDataVector* queues = lmDataVector::sharedlmDataVector();
    for (Queue q : kAllQueues) {
        auto i = static_cast<std::size_t>(q);
        // carried separates a queue that was empty at sending, which a confirmation must not
        // touch, from one whose records went out. pushes is a running total, so later pushes can
        // be counted by subtraction.
        mark.carried[i] = !queues->isEmpty(q);
        mark.pushes[i] = queues->pushCount(q);
    }
    return mark;
}

void lmAnalysis::uploadRequest() {
    // The same bytes as writing {"POST_INFO": get_post_info(), "POST_DATA": get_post_data()}
    // with the compact writer, without copying and rewriting every queued record.
    std::string body = buildUploadDocument(*this, *lmDataVector::sharedlmDataVector());
    // Logged before the body is moved into the request, after which the string's content can't be
    // relied on.
    if (getLmLogFlag()) eng::logLine("jsonData:%s", body.c_str());

    eng::HttpRequest* request = eng::HttpRequest::create();
    request->type = eng::HttpRequest::Type::Post;
    request->url = getLmSeverURL();
    request->headers = {"Content-Type: application/json; charset=utf-8"};
    request->body = std::move(body);
    request->tag = "answer";
    request->target = this;
    request->onComplete = [this](eng::HttpResponse* response) {
        uploadRequest_Finished(response ? response->request.get() : nullptr, response);
    };
    // Marked after the body is built, with no push in between, so that mark and body describe the
    // same records; stored before send() so that the answer finds it however soon it comes.
    lastSent_ = markSent();
    inFlight_[request] = lastSent_;
    eng::HttpClient::instance().send(request);
}

void lmAnalysis::uploadRequest_Finished(eng::HttpRequest* sender, eng::HttpResponse* response) {
    if (!response) return;
    eng::HttpRequest* request = response->request ? response->request.get() : sender;
    // The fallback for a request not found in inFlight_. With several uploads under way each
    // answer finds its own mark by its request pointer, while lastSent_ describes just the newest.
    SentMark mark = lastSent_;
    bool known = false;
    if (auto it = inFlight_.find(request); it != inFlight_.end()) {
        mark = it->second;
        known = true;
        // The entry goes whether or not the upload worked: a failed one leaves the queues as they
        // are, and its records travel again with the next upload under a new mark.
        inFlight_.erase(it);
    }
    if (getLmLogFlag()) {
        eng::logLine("request type %d", request ? static_cast<int>(request->type) : -1);
        if (request && !request->tag.empty()) eng::logLine("%s ------>oked", request->tag.c_str());
        eng::logLine("response code: %d", static_cast<int>(response->responseCode));
    }
    if (!response->succeeded) {
        if (getLmLogFlag()) eng::logLine("error");
        return;
    }
    std::fputs("Http Test, dump data: \n", stdout);
    std::fflush(stdout);
    const std::string& text = response->body;
    if (getLmLogFlag()) eng::logLine("the str is %s", text.c_str());
    // Only an exact "0" confirms; "0\n" or anything else means the server did not take it.
    if (text != "0") return;
    if (known) removeSent(mark);
    else uploadSucc();
}

void lmAnalysis::uploadSucc() { removeSent(lastSent_); }

// Counting from the mark also suits overlapping uploads: if a newer request is confirmed first,
// the older one's answer asks to keep at least as many records as remain, and so removes nothing
// more.
void lmAnalysis::removeSent(const SentMark& mark) {
    lmDataVector* queues = lmDataVector::sharedlmDataVector();
    for (Queue q : kAllQueues) {
        auto i = static_cast<std::size_t>(q);
        if (!mark.carried[i]) continue;
        // Pushes since the mark: a total of 5 at sending and 7 now gives 2, so the newest 2 stay
        // and the older ones go. Records the cap has already dropped do not upset this, as the
        // count runs from the newest end.
        uint64_t later = queues->pushCount(q) - mark.pushes[i];
        // A count of 0 empties the queue. The limit is applied before the cast, which keeps a
        // large 64-bit difference from wrapping in the narrower index type.
        queues->keepNewestInMemory(q, static_cast<Json::ArrayIndex>(std::min<uint64_t>(later, lmDataVector::kMaxRecords)));
        // The trimmed queue is stored too; otherwise the confirmed records could be loaded and
        // sent again after a restart.
        queues->storeQueue(q);
    }
}
