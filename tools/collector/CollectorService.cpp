/*
 * Turns one parsed request into one answer, with no sockets in sight. laneFor runs first, on the
 * listener's thread, and picks the queue; handle then runs on a worker and routes by path and
 * method to the upload, probe or operator answers. An upload is checked, weighed against the
 * hourly limits and committed to the store before the "0" that lets the game forget its records,
 * and hold may delay that answer afterwards. Several workers share this object, so its own
 * counters and flags are atomics.
 */
#include "tools/collector/CollectorService.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include "tools/collector/RecordIdentity.h"
#include "tools/collector/ReportPage.h"

namespace {

int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

HttpResponse noted(HttpResponse response, const char* route, const std::string& message = "",
                   const char* level = "info") {
    response.note.route = route;
    response.note.message = message;
    response.note.level = level;
    return response;
}

// The answer to HEAD is GET's without its body; the listener leaves the body out.
bool reads(const HttpRequest& request) { return request.method == "GET" || request.method == "HEAD"; }

}  // namespace

std::string reportTime() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
    return text;
}

// config and options are copied, while store, metrics and log are kept as references, so the
// caller must keep those three alive as long as the service.
CollectorService::CollectorService(const CollectorConfig& config, RecordStore& store, const ServeOptions& options,
                                   Metrics& metrics, RequestLog& log)
    : config_(config), store_(store), options_(options), cors_(options.allowedOrigins),
      access_(options.adminToken, options.adminHosts), metrics_(metrics), log_(log),
      limiter_(options.maxUploadsPerHour, options.maxRecordsPerHour) {}

void CollectorService::flushRefusals() {
    std::string error;
    if (!refusals_.flush(store_, &error)) log_.note("error", "cannot count refusals: " + error);
}

std::size_t CollectorService::laneFor(HttpRequest& request) {
    if (request.path == "/ready") return kProbeLane;
    if (request.path != "/report") return kUploadLane;
    // Reports waiting beyond this are turned away rather than queued for ever; the answer
    // saying so must not wait behind the reports.
    if (++pendingReports_ > 2 * options_.reportWorkers) {
        // With the default of 2 report workers the bound is 4 reports, being made or waiting: a
        // fifth GET raises the count to 5, is marked here and goes to the probe lane, where admin
        // checks access and then answers 503 without making a report.
        request.turnedAway = true;
        return kProbeLane;
    }
    return kReportLane;
}

// The configured upload path is compared first, so it wins over a fixed name it happens to equal.
// On the fixed paths a method that is neither GET nor HEAD falls through to the 404, while on the
// upload path a wrong method gets 405 with the methods that work.
HttpResponse CollectorService::handle(const HttpRequest& request) {
    if (request.path != config_.uploadPath) {
        if (request.path == "/health" && reads(request)) {
            // For load balancers: this process is up and serving; it touches no database.
            return noted(textResponse(200, "ok"), "health");
        }
        if (request.path == "/ready" && reads(request)) return ready();
        if (request.path == "/report" && reads(request)) return admin(request, &CollectorService::report);
        if (request.path == "/metrics" && reads(request)) return admin(request, &CollectorService::metrics);
        return noted(textResponse(404, "1"), "other");
    }
    if (request.method == "OPTIONS") return noted(cors_.preflight(request), "preflight");
    if (request.method != "POST") {
        HttpResponse response = textResponse(405, "1");
        response.headers.emplace_back("Allow", "POST, OPTIONS");
        return noted(response, "upload");
    }
    if (cors_.check(request) == CorsPolicy::Verdict::Refused) {
        // A page from an origin nobody listed: its browser would hide the answer anyway, so
        // storing its upload would only let any web site write into the collection.
        return noted(textResponse(403, "1"), "upload", "refused: origin " + request.header("origin") + " is not allowed");
    }
    HttpResponse response = upload(request);
    response.note.route = "upload";
    cors_.decorate(request, response);
    return response;
}

// Draining is tested before the database, so a collector on its way out answers 503 without
// waiting for a ping. That answer is no warning in the log, since a drain is expected; a failed
// ping is.
HttpResponse CollectorService::ready() {
    std::string error;
    if (draining_) return noted(textResponse(503, "draining"), "ready");
    if (!store_.ping(&error)) return noted(textResponse(503, "not ready"), "ready", "database: " + error, "warn");
    return noted(textResponse(200, "ready"), "ready");
}

// Stands in front of both operator routes: access is settled first, then the bound on waiting
// reports, and only then does the member function passed as route run. A caller without a valid
// token thus gets 401 even when too many reports are waiting.
HttpResponse CollectorService::admin(const HttpRequest& request,
                                     HttpResponse (CollectorService::*route)(const HttpRequest&)) {
    const char* name = request.path == "/report" ? "report" : "metrics";
    const bool turnedAway = request.turnedAway;
    // Gives the report's place back on whichever return is taken, and also if the route throws, so
    // the count that laneFor raised falls again. /metrics is not counted by laneFor and must not
    // lower it.
    struct Done {
        std::atomic<int>& pending;
        bool counted;
        ~Done() {
            if (counted) --pending;
        }
    } done{pendingReports_, request.path == "/report"};
    switch (access_.check(request)) {
        case AdminAccess::Verdict::Allowed: break;
        case AdminAccess::Verdict::WrongHost:
            // Not this machine's name: a page that re-pointed its own name at us.
            return noted(textResponse(421, "1"), name, "refused: Host " + request.header("host") + " is not ours",
                         "warn");
        case AdminAccess::Verdict::NoToken:
        case AdminAccess::Verdict::BadToken: {
            HttpResponse response = textResponse(401, "1");
            response.headers.emplace_back("WWW-Authenticate", "Bearer");
            return noted(response, name, "refused: no valid admin token", "warn");
        }
        case AdminAccess::Verdict::NotHere: return noted(textResponse(404, "1"), name);
    }
    if (turnedAway) {
        HttpResponse response = textResponse(503, "1");
        response.headers.emplace_back("Retry-After", "5");
        return noted(response, name, "refused: too many reports waiting", "warn");
    }
    HttpResponse response = (this->*route)(request);
    response.note.route = name;
    return response;
}

HttpResponse CollectorService::metrics(const HttpRequest&) {
    HttpResponse response = textResponse(200, metrics_.render(&store_));
    response.contentType = "text/plain; version=0.0.4; charset=utf-8";
    return response;
}

// Refusals are tallied in memory, so they are flushed first to have them in the store before the
// report reads it. A bad range is the asker's mistake and its reason is shown with the 400; a
// store failure goes to the log and the asker sees only "1".
HttpResponse CollectorService::report(const HttpRequest& request) {
    flushRefusals();
    ReportRange range;
    std::string error;
    switch (chooseReportRange(store_, request.parameter("from"), request.parameter("to"), range, &error)) {
        case RangeChoice::Chosen: break;
        case RangeChoice::BadRange: return textResponse(400, error + "\n");
        case RangeChoice::StoreFailed: return noted(textResponse(500, "1"), "report", "report failed: " + error, "error");
    }
    ReportData data;
    if (!buildReport(store_, range, data, &error)) {
        return noted(textResponse(500, "1"), "report", "report failed: " + error, "error");
    }
    HttpResponse response = textResponse(200, renderReportPage(data, "generated " + reportTime()));
    response.contentType = "text/html; charset=utf-8";
    // Always the numbers of the moment.
    response.headers.emplace_back("Cache-Control", "no-store");
    response.headers.emplace_back("Content-Security-Policy", kReportContentPolicy);
    response.headers.emplace_back("Referrer-Policy", "no-referrer");
    metrics_.reportServed();
    return response;
}

// Tests compare the bytes the game put on the wire with an independent writer.
void CollectorService::saveBody(const std::string& body) {
    if (options_.saveBodiesDir.empty()) return;
    std::string path = options_.saveBodiesDir + "/body-" + std::to_string(++bodies_) + ".json";
    std::ofstream out(path, std::ios::binary);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    if (!out) log_.note("error", "cannot write " + path);
}

// In small steps, so a stop does not wait for a slow answer to finish. False when stopping.
bool CollectorService::waitOutDelay() {
    // The end is fixed up front on the steady clock, so a change of the wall clock does not matter
    // and the naps overshoot it by about one nap at most. A stop is noticed within about 10 ms.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.delayMs);
    while (!stopping_ && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !stopping_;
}

// tallied names the reason for both the in-memory tally, which flushRefusals writes to the store,
// and the metrics. Without it the refusal is just answered and noted; upload counts bad signatures
// and malformed bodies in the metrics itself.
HttpResponse CollectorService::refuse(int status, const std::string& reason, const char* tallied) {
    if (tallied) {
        refusals_.count(tallied, secondsNow());
        metrics_.refusedUpload(tallied);
    }
    return noted(textResponse(status, "1"), "upload", "refused: " + reason, "warn");
}

// The body is saved before any check, so one that is later refused, or answered with the fixed
// reply, is still on disk.
HttpResponse CollectorService::upload(const HttpRequest& request) {
    saveBody(request.body);
    if (options_.fixedReply) {
        return noted(textResponse(200, options_.replyText), "upload",
                     "answered fixed reply to " + std::to_string(request.body.size()) + " bytes, stored nothing");
    }
    if (request.body.size() > options_.maxBodyBytes) {
        return refuse(413, "body of " + std::to_string(request.body.size()) + " bytes is over the limit");
    }
    CheckedUpload upload;
    std::string reason;
    const int64_t now = secondsNow();
    const UploadVerdict verdict = checkUpload(request.body, config_, now, upload, &reason);
    if (verdict == UploadVerdict::BadSignature) metrics_.refusedUpload("bad_signature");
    if (verdict == UploadVerdict::Malformed) metrics_.refusedUpload("malformed");
    switch (verdict) {
        case UploadVerdict::Accepted: break;
        case UploadVerdict::BadSignature: return refuse(403, reason);
        case UploadVerdict::Malformed: return refuse(400, reason);
        case UploadVerdict::QueueTooLong: {
            for (const UploadQueue& queue : upload.queues) metrics_.records(queue.name, "refused", queue.records.size());
            return refuse(400, reason, refusal::kQueueTooLong);
        }
    }
    // The limits are applied after checkUpload has accepted the body, so a badly signed or broken
    // upload does not use up an installation's allowance. Nothing has been stored yet, so a
    // refusal here leaves nothing to undo.
    const std::string installation = installationKey(upload.profile);
    const RateLimiter::Verdict admitted = limiter_.admit(installation, upload.recordCount(), static_cast<double>(now));
    if (admitted != RateLimiter::Verdict::Admitted) {
        for (const UploadQueue& queue : upload.queues) metrics_.records(queue.name, "refused", queue.records.size());
        const bool uploads = admitted == RateLimiter::Verdict::OverUploads;
        HttpResponse response =
            refuse(429, "over " + std::to_string(uploads ? options_.maxUploadsPerHour : options_.maxRecordsPerHour) +
                            (uploads ? " uploads" : " records") + " an hour",
                   uploads ? refusal::kOverUploads : refusal::kOverRecords);
        response.headers.emplace_back("Retry-After", "3600");
        response.note.deviceId = upload.value("device_id");
        response.note.installation = installation;
        // The upload is refused as a whole, not in part, so the three other counts are 0 and
        // recordsRefused holds all its records.
        response.note.recordsNew = response.note.recordsDuplicate = response.note.recordsSetAside = 0;
        response.note.recordsRefused = static_cast<int64_t>(upload.recordCount());
        return response;
    }
    StoreOutcome outcome;
    std::string error;
    if (!store_.store(upload, now, outcome, &error)) {
        HttpResponse response = noted(textResponse(500, "1"), "upload", "not stored: " + error, "error");
        response.note.deviceId = upload.value("device_id");
        response.note.installation = installation;
        return response;
    }
    return stored(upload, outcome);
}

// Called after the answer was logged, so the log keeps the 200 even when a stop turns it into 503
// here. A fixed reply is also a 200 on the upload route and is delayed too, though nothing was
// stored.
void CollectorService::hold(HttpResponse& response) {
    // A slow answer comes after the commit, as when the line to the game is slow: what is
    // stored stays stored whether or not the game is still there to read the "0".
    if (options_.delayMs <= 0 || response.note.route != "upload" || response.status != 200) return;
    if (!waitOutDelay()) response = textResponse(503, "1");
}

HttpResponse CollectorService::stored(const CheckedUpload& upload, const StoreOutcome& outcome) {
    // Only now, with the transaction committed, may the game forget the records.
    HttpResponse response = noted(textResponse(200, "0"), "upload");
    AnswerNote& note = response.note;
    note.deviceId = upload.value("device_id");
    note.installation = installationKey(upload.profile);
    // Say 5 records came, 3 were new and 1 of those was set aside: recordsNew is 3 - 1 = 2,
    // recordsSetAside is 1 and recordsDuplicate is 5 - 3 = 2, which add up to 5 again. The loop
    // below splits each queue for the metrics in the same way.
    note.recordsNew = static_cast<int64_t>(outcome.newRecords - outcome.newSetAside);
    note.recordsSetAside = static_cast<int64_t>(outcome.newSetAside);
    note.recordsDuplicate = static_cast<int64_t>(outcome.records - outcome.newRecords);
    note.recordsRefused = 0;
    std::string counts;
    for (const QueueOutcome& queue : outcome.queues) {
        counts += " " + queue.queue + "=" + std::to_string(queue.records);
        metrics_.records(queue.queue, "stored", queue.stored - queue.setAside);
        metrics_.records(queue.queue, "set_aside", queue.setAside);
        metrics_.records(queue.queue, "duplicate", queue.records - queue.stored);
    }
    const std::string who = " device_id=" + upload.value("device_id") + " post_id=" + upload.value("post_id") +
                            " records=" + std::to_string(outcome.records) + counts;
    // Both tests are needed: when the upload itself counts as new, it is logged as stored with
    // new=0 even if it brought no new record.
    if (outcome.newRecords == 0 && !outcome.newUpload) {
        // The game did not read our earlier "0" (it quit, or the line dropped) and sent the
        // same records again: they are stored, so it may forget them now.
        note.message = "already stored:" + who + ", nothing new";
        return response;
    }
    note.message = "stored upload " + std::to_string(outcome.uploadId) + who + " new=" +
                   std::to_string(outcome.newRecords) +
                   (outcome.newSetAside ? " set_aside=" + std::to_string(outcome.newSetAside) : "");
    if (options_.quiet) return response;
    for (const UploadQueue& queue : upload.queues) {
        for (std::size_t i = 0; i < queue.records.size(); ++i) {
            const QueueRecord& record = queue.records[i];
            note.details.push_back(queue.name + " #" + std::to_string(i) + ": " + record.json +
                                   (record.verdict.aside.empty() ? "" : " (set aside: " + record.verdict.aside + ")"));
        }
    }
    return response;
}
