#include "tools/collector/CollectorService.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include "tools/collector/RecordIdentity.h"
#include "tools/collector/ReportPage.h"

std::string reportTime() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
    return text;
}

std::string printable(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    return out;
}

CollectorService::CollectorService(const CollectorConfig& config, RecordStore& store, const ServeOptions& options,
                                   std::function<void(const std::string&)> print)
    : config_(config), store_(store), options_(options), cors_(options.allowedOrigins), print_(std::move(print)),
      limiter_(options.maxUploadsPerHour, options.maxRecordsPerHour) {}

namespace {

int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void CollectorService::flushRefusals() {
    std::string error;
    if (!refusals_.flush(store_, &error)) print_("cannot count refusals: " + error);
}

HttpResponse CollectorService::refuse(int status, const std::string& reason, const char* tallied) {
    print_(printable("refused: " + reason));
    if (tallied) refusals_.count(tallied, secondsNow());
    return textResponse(status, "1");
}

HttpResponse CollectorService::handle(const HttpRequest& request) {
    if (request.path != config_.uploadPath) {
        if (request.path == "/report" && request.method == "GET") return report(request);
        // For load balancers: this process is up and serving; it touches no database.
        if (request.path == "/health" && request.method == "GET") return textResponse(200, "ok");
        return textResponse(404, "1");
    }
    if (request.method == "OPTIONS") return cors_.preflight(request);
    if (request.method != "POST") {
        HttpResponse response = textResponse(405, "1");
        response.headers.emplace_back("Allow", "POST, OPTIONS");
        return response;
    }
    if (cors_.check(request) == CorsPolicy::Verdict::Refused) {
        // A page from an origin nobody listed: its browser would hide the answer anyway, so
        // storing its upload would only let any web site write into the collection.
        print_(printable("refused: origin " + request.header("origin") + " is not allowed"));
        return textResponse(403, "1");
    }
    HttpResponse response = upload(request);
    cors_.decorate(request, response);
    return response;
}

HttpResponse CollectorService::report(const HttpRequest& request) {
    flushRefusals();
    ReportRange range;
    std::string error;
    switch (chooseReportRange(store_, request.parameter("from"), request.parameter("to"), range, &error)) {
        case RangeChoice::Chosen: break;
        case RangeChoice::BadRange: return textResponse(400, error + "\n");
        case RangeChoice::StoreFailed:
            print_("report failed: " + error);
            return textResponse(500, "1");
    }
    ReportData data;
    if (!buildReport(store_, range, data, &error)) {
        print_("report failed: " + error);
        return textResponse(500, "1");
    }
    HttpResponse response = textResponse(200, renderReportPage(data, "generated " + reportTime()));
    response.contentType = "text/html; charset=utf-8";
    // Always the numbers of the moment.
    response.headers.emplace_back("Cache-Control", "no-store");
    response.headers.emplace_back("Content-Security-Policy", kReportContentPolicy);
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return response;
}

// Tests compare the bytes the game put on the wire with an independent writer.
void CollectorService::saveBody(const std::string& body) {
    if (options_.saveBodiesDir.empty()) return;
    std::string path = options_.saveBodiesDir + "/body-" + std::to_string(++bodies_) + ".json";
    std::ofstream out(path, std::ios::binary);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    if (!out) print_("cannot write " + path);
}

// In small steps, so a stop does not wait for a slow answer to finish. False when stopping.
bool CollectorService::waitOutDelay() {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.delayMs);
    while (!stopping_ && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !stopping_;
}

HttpResponse CollectorService::upload(const HttpRequest& request) {
    saveBody(request.body);
    if (options_.fixedReply) {
        if (!waitOutDelay()) return textResponse(503, "1");
        print_("answered fixed reply to " + std::to_string(request.body.size()) + " bytes, stored nothing");
        return textResponse(200, options_.replyText);
    }
    if (request.body.size() > options_.maxBodyBytes) {
        print_("refused: body of " + std::to_string(request.body.size()) + " bytes is over the limit");
        return textResponse(413, "1");
    }
    CheckedUpload upload;
    std::string reason;
    const int64_t now = secondsNow();
    switch (checkUpload(request.body, config_, now, upload, &reason)) {
        case UploadVerdict::Accepted: break;
        case UploadVerdict::BadSignature: return refuse(403, reason);
        case UploadVerdict::Malformed: return refuse(400, reason);
        case UploadVerdict::QueueTooLong: return refuse(400, reason, refusal::kQueueTooLong);
    }
    switch (limiter_.admit(installationKey(upload.profile), upload.recordCount(), static_cast<double>(now))) {
        case RateLimiter::Verdict::Admitted: break;
        case RateLimiter::Verdict::OverUploads: {
            HttpResponse response = refuse(429, "device_id=" + upload.value("device_id") + " is over " +
                                                    std::to_string(options_.maxUploadsPerHour) + " uploads an hour",
                                           refusal::kOverUploads);
            response.headers.emplace_back("Retry-After", "3600");
            return response;
        }
        case RateLimiter::Verdict::OverRecords: {
            HttpResponse response = refuse(429, "device_id=" + upload.value("device_id") + " is over " +
                                                    std::to_string(options_.maxRecordsPerHour) + " records an hour",
                                           refusal::kOverRecords);
            response.headers.emplace_back("Retry-After", "3600");
            return response;
        }
    }
    StoreOutcome outcome;
    std::string error;
    if (!store_.store(upload, now, outcome, &error)) {
        print_(printable("not stored: device_id=" + upload.value("device_id") + ": " + error));
        return textResponse(500, "1");
    }
    reportStored(upload, outcome);
    // A slow answer comes after the commit, as when the line to the game is slow: what is
    // stored stays stored whether or not the game is still there to read the "0".
    if (!waitOutDelay()) return textResponse(503, "1");
    // Only now, with the transaction committed, may the game forget the records.
    return textResponse(200, "0");
}

void CollectorService::reportStored(const CheckedUpload& upload, const StoreOutcome& outcome) {
    std::string counts;
    for (const UploadQueue& queue : upload.queues) {
        counts += " " + queue.name + "=" + std::to_string(queue.records.size());
    }
    const std::string who = " device_id=" + upload.value("device_id") + " post_id=" + upload.value("post_id") +
                            " records=" + std::to_string(outcome.records) + counts;
    if (outcome.newRecords == 0 && !outcome.newUpload) {
        // The game did not read our earlier "0" (it quit, or the line dropped) and sent the
        // same records again: they are stored, so it may forget them now.
        print_(printable("already stored:" + who + ", nothing new"));
        return;
    }
    print_(printable("stored upload " + std::to_string(outcome.uploadId) + who +
                     " new=" + std::to_string(outcome.newRecords) +
                     (outcome.newSetAside ? " set_aside=" + std::to_string(outcome.newSetAside) : "")));
    if (options_.quiet) return;
    for (const UploadQueue& queue : upload.queues) {
        for (std::size_t i = 0; i < queue.records.size(); ++i) {
            const QueueRecord& record = queue.records[i];
            print_(printable("  " + queue.name + " #" + std::to_string(i) + ": " + record.json +
                             (record.verdict.aside.empty() ? "" : " (set aside: " + record.verdict.aside + ")")));
        }
    }
}
