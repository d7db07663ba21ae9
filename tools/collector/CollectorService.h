#pragma once
// The collector's routes, with no transport in them: the upload POST at the configured path,
// its CORS pre-flight, the live report at GET /report and GET /health. A listener turns bytes into HttpRequest and back.
#include <atomic>
#include <functional>
#include <string>

#include "tools/collector/CollectorConfig.h"
#include "tools/collector/CorsPolicy.h"
#include "tools/collector/HttpMessage.h"
#include "tools/collector/RateLimiter.h"
#include "tools/collector/RecordStore.h"
#include "tools/collector/RefusalTally.h"

struct ServeOptions {
    int port = 0;                 // 0: any free port
    bool fixedReply = false;      // --reply: answer replyText, store nothing
    std::string replyText;
    int delayMs = 0;              // --delay-ms: wait before answering (after storing)
    std::string saveBodiesDir;    // --save-bodies: every body received, as body-N.json
    std::size_t maxBodyBytes = 1024 * 1024;
    int clientTimeoutMs = 10000;  // --client-timeout-ms: a whole request, its answer, an idle wait
    int workers = 8;              // --workers: threads that check and store uploads
    bool quiet = false;           // --quiet: one line an upload, none for its records
    std::vector<std::string> allowedOrigins;  // --allow-origin, repeatable
    int64_t maxUploadsPerHour = 60;      // --max-uploads-per-hour, per installation (0: no limit)
    int64_t maxRecordsPerHour = 20000;   // --max-records-per-hour, per installation (0: no limit)
};

class CollectorService {
public:
    CollectorService(const CollectorConfig& config, RecordStore& store, const ServeOptions& options,
                     std::function<void(const std::string&)> print);

    // Any thread; several at once.
    HttpResponse handle(const HttpRequest& request);
    // Makes a waiting answer (--delay-ms) give up at once.
    void stop() { stopping_ = true; }
    // Writes the refusals counted so far to the store (now and then, and before stopping).
    void flushRefusals();

    const ServeOptions& options() const { return options_; }

private:
    HttpResponse upload(const HttpRequest& request);
    HttpResponse report(const HttpRequest& request);
    HttpResponse refuse(int status, const std::string& reason, const char* tallied = nullptr);
    void reportStored(const CheckedUpload& upload, const StoreOutcome& outcome);
    void saveBody(const std::string& body);
    bool waitOutDelay();

    CollectorConfig config_;
    RecordStore& store_;
    ServeOptions options_;
    CorsPolicy cors_;
    std::function<void(const std::string&)> print_;
    RateLimiter limiter_;
    RefusalTally refusals_;
    std::atomic<int> bodies_{0};
    std::atomic<bool> stopping_{false};
};

// Now, as the report's header shows it: "2026-12-25 10:00 UTC".
std::string reportTime();

// Control characters in text that came over the network would otherwise reach the terminal.
std::string printable(const std::string& text);
