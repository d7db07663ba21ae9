#pragma once
// The collector's routes, with no transport in them: the upload POST at the configured path
// and its CORS pre-flight; GET /health (the process serves) and GET /ready (its database
// answers), also as HEAD; and for operators only (AdminAccess.h) GET /report and GET /metrics.
// A listener turns bytes into HttpRequest and back.
#include <atomic>
#include <functional>
#include <string>

#include "tools/collector/AdminAccess.h"
#include "tools/collector/CollectorConfig.h"
#include "tools/collector/CorsPolicy.h"
#include "tools/collector/HttpMessage.h"
#include "tools/collector/Metrics.h"
#include "tools/collector/RateLimiter.h"
#include "tools/collector/RecordStore.h"
#include "tools/collector/RefusalTally.h"
#include "tools/collector/RequestLog.h"

struct ServeOptions {
    std::string listenAddress = "127.0.0.1";  // --listen ADDR:PORT (or --port N on loopback)
    int port = 8765;
    std::string adminAddress = "127.0.0.1";   // --admin-listen ADDR:PORT, or off
    int adminPort = 8766;                     // -1: no admin listener
    bool adminChosen = false;                 // named on the command line, in the environment or file
    std::string adminToken;                   // a secret: never logged (--admin-token-file, environment)
    std::vector<std::string> adminHosts;      // --admin-host: Host names besides the loopback ones
    bool fixedReply = false;      // --reply: answer replyText, store nothing
    std::string replyText;
    int delayMs = 0;              // --delay-ms: wait before answering (after storing)
    std::string saveBodiesDir;    // --save-bodies: every body received, as body-N.json
    std::size_t maxBodyBytes = 1024 * 1024;
    int clientTimeoutMs = 10000;  // --client-timeout-ms: a whole request, its answer, an idle wait
    int workers = 8;              // --workers: threads that check and store uploads
    int reportWorkers = 2;        // --report-workers: reports made at once (twice as many may wait)
    std::size_t maxConnections = 4096;  // --max-connections: more are answered 503
    int drainTimeoutMs = 10000;   // --drain-timeout-ms: how long SIGTERM waits for requests in flight
    bool quiet = false;           // --quiet: one line an upload, none for its records
    LogFormat logFormat = LogFormat::Text;   // --log-format text|json
    std::vector<std::string> allowedOrigins;  // --allow-origin, repeatable
    int64_t maxUploadsPerHour = 60;      // --max-uploads-per-hour, per installation (0: no limit)
    int64_t maxRecordsPerHour = 20000;   // --max-records-per-hour, per installation (0: no limit)
};

// The lanes of the worker pool (engine/threads/WorkerPool.h): uploads, reports, and readiness, which must
// answer even while every upload worker waits on a database that is away.
enum Lane : std::size_t { kUploadLane = 0, kReportLane = 1, kProbeLane = 2 };

class CollectorService {
public:
    CollectorService(const CollectorConfig& config, RecordStore& store, const ServeOptions& options,
                     Metrics& metrics, RequestLog& log);

    // Which lane answers the request; a report over the bound of reports waiting is marked
    // to be turned away at once. On the listener's thread.
    std::size_t laneFor(HttpRequest& request);
    // Any thread; several at once.
    HttpResponse handle(const HttpRequest& request);
    // Makes a waiting answer (--delay-ms) give up at once.
    void stop() { stopping_ = true; }
    // Stopping: /ready says so, so a balancer sends nothing new.
    void drain() { draining_ = true; }
    // Holds an upload's answer back for --delay-ms once its line is logged, as a slow line
    // to the game would; a stop meanwhile turns it into 503.
    void hold(HttpResponse& response);
    // Writes the refusals counted so far to the store (now and then, and before stopping).
    void flushRefusals();

    const ServeOptions& options() const { return options_; }

private:
    HttpResponse upload(const HttpRequest& request);
    HttpResponse report(const HttpRequest& request);
    HttpResponse ready();
    HttpResponse admin(const HttpRequest& request, HttpResponse (CollectorService::*route)(const HttpRequest&));
    HttpResponse metrics(const HttpRequest& request);
    HttpResponse refuse(int status, const std::string& reason, const char* tallied = nullptr);
    HttpResponse stored(const CheckedUpload& upload, const StoreOutcome& outcome);
    void saveBody(const std::string& body);
    bool waitOutDelay();

    CollectorConfig config_;
    RecordStore& store_;
    ServeOptions options_;
    CorsPolicy cors_;
    AdminAccess access_;
    Metrics& metrics_;
    RequestLog& log_;
    RateLimiter limiter_;
    RefusalTally refusals_;
    std::atomic<int> bodies_{0};
    std::atomic<int> pendingReports_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> draining_{false};
};

// Now, as the report's header shows it: "2026-12-25 10:00 UTC".
std::string reportTime();
