#include "tools/collector/CollectorServer.h"

#include "tools/collector/HttpListener.h"

namespace {

ListenerLimits limitsFor(const ServeOptions& options) {
    ListenerLimits limits;
    limits.parser.maxBodyBytes = options.maxBodyBytes;
    limits.requestTimeout = std::chrono::milliseconds(options.clientTimeoutMs);
    limits.idleTimeout = limits.requestTimeout;
    limits.workers = options.workers;
    return limits;
}

}  // namespace

struct CollectorServer::Impl {
    CollectorService service;
    HttpListener listener;
    int port;

    Impl(const CollectorConfig& c, RecordStore& s, const ServeOptions& o, std::function<void(const std::string&)> p)
        : service(c, s, o, p),
          listener(limitsFor(o), [this](const HttpRequest& request) { return service.handle(request); }, p),
          port(o.port) {}
};

CollectorServer::CollectorServer(const CollectorConfig& config, RecordStore& store, const ServeOptions& options,
                                 std::function<void(const std::string&)> print)
    : impl_(std::make_unique<Impl>(config, store, options, std::move(print))) {}

CollectorServer::~CollectorServer() = default;

int CollectorServer::bind() { return impl_->listener.bind("127.0.0.1", impl_->port); }

bool CollectorServer::serve() { return impl_->listener.serve(); }

void CollectorServer::stop() {
    impl_->service.stop();
    impl_->listener.stop();
}
