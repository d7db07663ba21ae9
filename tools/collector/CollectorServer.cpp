/*
 * Joins the collector's service to the HTTP listener and runs both. The listener reports through
 * hooks: it asks the service for a request's lane and for its answer, then passes back each
 * outcome to be counted in the metrics and written to the log. bind() comes first and opens the
 * ports, then serve() blocks until the listener ends, while a second thread flushes the refusal
 * counts. drain() and stop() each tell the service before the listener.
 */
#include "tools/collector/CollectorServer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "tools/collector/HttpListener.h"

namespace {

ListenerLimits limitsFor(const ServeOptions& options) {
    ListenerLimits limits;
    limits.parser.maxBodyBytes = options.maxBodyBytes;
    limits.requestTimeout = std::chrono::milliseconds(options.clientTimeoutMs);
    limits.idleTimeout = limits.requestTimeout;
    limits.maxConnections = options.maxConnections;
    // One count per lane, in the order of Lane's values; the last lane has a single worker.
    limits.lanes = {options.workers, options.reportWorkers, 1};  // see Lane
    limits.drainTimeout = std::chrono::milliseconds(options.drainTimeoutMs);
    return limits;
}

}  // namespace

// The order of the members matters. service is built with a reference to metrics, and the hooks
// given to listener use both, so listener comes after them and is destroyed before them. options
// and log are references, so the caller's objects must outlive the server.
struct CollectorServer::Impl {
    const ServeOptions& options;
    RequestLog& log;
    Metrics metrics;
    CollectorService service;
    HttpListener listener;
    int port = -1;
    int adminPort = -1;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;

    Impl(const CollectorConfig& c, RecordStore& s, const ServeOptions& o, RequestLog& l)
        : options(o), log(l), service(c, s, o, metrics, l), listener(limitsFor(o), hooks()) {}

    // The hooks capture this, so an Impl must stay at one address; CollectorServer holds it by
    // unique_ptr.
    ListenerHooks hooks() {
        ListenerHooks h;
        h.lane = [this](HttpRequest& request) { return service.laneFor(request); };
        h.handler = [this](const HttpRequest& request) { return service.handle(request); };
        h.answered = [this](const HttpRequest& request, const HttpResponse& response, double seconds) {
            answered(request, response, seconds);
        };
        h.refused = [this](const RefusedRequest& r) {
            metrics.request("refused", r.status, r.seconds);
            LogEntry entry;
            entry.level = r.status == 0 ? "info" : "warn";
            entry.message = r.reason;
            writeLine(entry, r.requestId, r.method, r.path, r.status, r.seconds);
        };
        h.note = [this](const char* level, const std::string& text) { log.note(level, text); };
        h.connections = [this](int delta) { delta > 0 ? metrics.connectionOpened() : metrics.connectionClosed(); };
        h.hold = [this](const HttpRequest&, HttpResponse& response) { service.hold(response); };
        h.giveUp = [this] { service.stop(); };
        return h;
    }

    // One request's line: what the route or the listener said, and the request it was.
    void writeLine(LogEntry entry, const std::string& id, const std::string& method, const std::string& path,
                   int status, double seconds) {
        // entry is a copy, so filling in the request's fields leaves the note in the response as
        // it was.
        entry.requestId = id;
        entry.method = method;
        entry.path = path;
        entry.status = status;
        entry.seconds = seconds;
        log.write(entry);
    }

    void answered(const HttpRequest& request, const HttpResponse& response, double seconds) {
        const AnswerNote& note = response.note;
        metrics.request(note.route, response.status, seconds);
        writeLine(note, request.requestId, request.method, request.path, response.status, seconds);
        // Details become debug lines of their own and carry the request id, which ties them to the
        // main line.
        for (const std::string& detail : note.details) {
            LogEntry line;
            line.level = "debug";
            line.requestId = request.requestId;
            line.status = response.status;
            line.message = detail;
            log.write(line);
        }
    }
};

CollectorServer::CollectorServer(const CollectorConfig& config, RecordStore& store, const ServeOptions& options,
                                 RequestLog& log)
    : impl_(std::make_unique<Impl>(config, store, options, log)) {}

CollectorServer::~CollectorServer() = default;

bool CollectorServer::bind(std::string* error) {
    const ServeOptions& o = impl_->options;
    // The listener's return value is kept, not the port asked for, so port() reports the real one
    // when 0 was requested.
    impl_->port = impl_->listener.bind(o.listenAddress, o.port, false);
    if (impl_->port < 0) {
        if (error) *error = o.listenAddress + ":" + std::to_string(o.port);
        return false;
    }
    // With the admin listener off this is a success, and adminPort() stays -1.
    if (o.adminPort < 0) return true;
    impl_->adminPort = impl_->listener.bind(o.adminAddress, o.adminPort, true);
    if (impl_->adminPort < 0 && error) *error = o.adminAddress + ":" + std::to_string(o.adminPort);
    return impl_->adminPort >= 0;
}

int CollectorServer::port() const { return impl_->port; }
int CollectorServer::adminPort() const { return impl_->adminPort; }

bool CollectorServer::serve() {
    // Refusals are counted in memory and written now and then, and once more at the end.
    std::thread flusher([this] {
        std::unique_lock<std::mutex> lock(impl_->mutex);
        while (!impl_->stopping) {
            // An early wake-up only means an early flush, so no condition is tested here. The lock
            // is let go during the flush, so serve() can set stopping without waiting for it.
            impl_->wake.wait_for(lock, std::chrono::seconds(10));
            lock.unlock();
            impl_->service.flushRefusals();
            lock.lock();
        }
    });
    const bool ok = impl_->listener.serve();
    {
        // Setting the flag under the mutex keeps the flusher from testing it, missing the
        // notification and then sleeping out its 10 seconds.
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    // The thread must be joined before its object goes out of scope, or the program terminates.
    flusher.join();
    return ok;
}

void CollectorServer::drain() {
    impl_->service.drain();
    impl_->listener.drain();
}

void CollectorServer::stop() {
    impl_->service.stop();
    impl_->listener.stop();
}
