#include "tools/collector/CollectorServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace {

HttpRequest fromLibrary(const httplib::Request& req) {
    HttpRequest out;
    out.method = req.method;
    out.path = req.path;
    for (const auto& h : req.headers) {
        std::string name = h.first;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        out.headers.emplace_back(name, h.second);
    }
    out.body = req.body;
    return out;
}

}  // namespace

struct CollectorServer::Impl {
    CollectorService service;
    int port;
    httplib::Server server;

    Impl(const CollectorConfig& c, RecordStore& s, const ServeOptions& o, std::function<void(const std::string&)> p)
        : service(c, s, o, std::move(p)), port(o.port) {}

    void route(const httplib::Request& req, httplib::Response& res) {
        HttpResponse answer = service.handle(fromLibrary(req));
        res.status = answer.status;
        for (const auto& h : answer.headers) res.set_header(h.first.c_str(), h.second);
        res.set_content(answer.body, answer.contentType.c_str());
    }
};

CollectorServer::CollectorServer(const CollectorConfig& config, RecordStore& store, const ServeOptions& options,
                                 std::function<void(const std::string&)> print)
    : impl_(std::make_unique<Impl>(config, store, options, std::move(print))) {
    Impl* impl = impl_.get();
    // One byte over the limit is enough to know the body is too long; the library answers
    // 413 itself for declared lengths above it.
    impl->server.set_payload_max_length(options.maxBodyBytes + 1);
    auto route = [impl](const httplib::Request& req, httplib::Response& res) { impl->route(req, res); };
    impl->server.Post(".*", route);
    impl->server.Options(".*", route);
    impl->server.Get(".*", route);
    impl->server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) res.set_content("1", "text/plain; charset=utf-8");
    });
}

CollectorServer::~CollectorServer() = default;

int CollectorServer::bind() {
    if (impl_->port == 0) return impl_->server.bind_to_any_port("127.0.0.1");
    return impl_->server.bind_to_port("127.0.0.1", impl_->port) ? impl_->port : -1;
}

bool CollectorServer::serve() { return impl_->server.listen_after_bind(); }

void CollectorServer::stop() {
    impl_->service.stop();
    impl_->server.stop();
}
