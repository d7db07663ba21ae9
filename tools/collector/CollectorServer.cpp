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
    limits.workers = options.workers;
    return limits;
}

}  // namespace

struct CollectorServer::Impl {
    CollectorService service;
    HttpListener listener;
    int port;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;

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

bool CollectorServer::serve() {
    // Refusals are counted in memory and written now and then.
    std::thread flusher([this] {
        std::unique_lock<std::mutex> lock(impl_->mutex);
        while (!impl_->stopping) {
            impl_->wake.wait_for(lock, std::chrono::seconds(10));
            lock.unlock();
            impl_->service.flushRefusals();
            lock.lock();
        }
    });
    const bool ok = impl_->listener.serve();
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    flusher.join();
    return ok;
}

void CollectorServer::stop() {
    impl_->service.stop();
    impl_->listener.stop();
}
