#pragma once
// The collector's HTTP/1.1 listener: one thread watches every connection with epoll and reads
// requests as their bytes come; only whole requests go to the worker threads. A client that
// trickles its request or never reads its answer holds no worker, and is closed when its time
// is up; a body longer than the limit is refused from its declared length.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "tools/collector/HttpMessage.h"
#include "tools/collector/HttpRequestParser.h"

struct ListenerLimits {
    ParserLimits parser;
    // From a request's first byte to its last, and again for writing its answer.
    std::chrono::milliseconds requestTimeout{10000};
    // How long an open connection may wait with no request started.
    std::chrono::milliseconds idleTimeout{5000};
    std::size_t maxConnections = 4096;
    int workers = 8;
};

class HttpListener {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // `log` gets one line for each connection refused or timed out (any thread).
    HttpListener(ListenerLimits limits, Handler handler, std::function<void(const std::string&)> log);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Binds the IPv4 address; port 0 picks a free one. Returns the port, or -1.
    int bind(const std::string& address, int port);
    // Serves on the calling thread until stop(); false when it could not start.
    bool serve();
    // Any thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The status line's words for the statuses the collector answers.
const char* reasonPhrase(int status);
// The answer as bytes on the wire.
std::string serializeResponse(const HttpResponse& response, bool keepAlive);
