#pragma once
// The collector's HTTP/1.1 listener: one thread watches every connection with epoll and reads
// requests as their bytes come; only whole requests go to the worker threads. A client that
// trickles its request or never reads its answer holds no worker, and is closed when its time
// is up; a body longer than the limit is refused from its declared length. It may listen on
// several addresses (the public one and the admin one), and says which a request came to.
//
// Why our own and not libmicrohttpd: measured side by side with the same handler and pool, it
// was no faster (3,500 against 3,200 uploads/s at 16 clients, 3,900 against 4,600 at 64), and
// it could not do what a collector facing phones needs: its timeout is per read, so a client
// sending its head a byte every 200 ms kept a 1 s timeout busy for 13 s; it cannot answer a
// chunked body it stops reading half-way (it closes without a word) nor a connection over its
// cap (closed, no 503); and it cut off a client still sending a body it had refused.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/collector/HttpMessage.h"
#include "tools/collector/HttpRequestParser.h"

struct ListenerLimits {
    ParserLimits parser;
    // From a request's first byte to its last, and again for writing its answer.
    std::chrono::milliseconds requestTimeout{10000};
    // How long an open connection may wait with no request started.
    std::chrono::milliseconds idleTimeout{5000};
    std::size_t maxConnections = 4096;
    // Threads of each lane of the worker pool (see engine/threads/WorkerPool.h).
    std::vector<int> lanes = {8};
    // How long a drain waits for requests in flight.
    std::chrono::milliseconds drainTimeout{10000};
};

// A request that never reached the handler: malformed, too large, too slow, or cut off.
struct RefusedRequest {
    std::string requestId;
    std::string method;  // "" when the head was not read
    std::string path;
    int status = 0;      // 0: nothing could be answered (the client went away)
    std::string reason;
    double seconds = 0;
};

struct ListenerHooks {
    // Which lane of the pool answers the request (on the listener's thread; it may mark the
    // request turned away).
    std::function<std::size_t(HttpRequest&)> lane;
    std::function<HttpResponse(const HttpRequest&)> handler;
    // After the handler answered (any thread), with the time since the request's first byte.
    std::function<void(const HttpRequest&, const HttpResponse&, double seconds)> answered;
    std::function<void(const RefusedRequest&)> refused;
    // A line about a connection, not a request ("refused a connection: ...").
    std::function<void(const char* level, const std::string&)> note;
    // +1 for each connection taken, -1 for each closed.
    std::function<void(int)> connections;
    // After `answered`, before the answer goes out (any thread): a chance to hold it back.
    std::function<void(const HttpRequest&, HttpResponse&)> hold;
    // A drain ran out of time with answers still being made: make them end soon.
    std::function<void()> giveUp;
};

class HttpListener {
public:
    HttpListener(ListenerLimits limits, ListenerHooks hooks);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Binds an IPv4 address; port 0 picks a free one. Returns the port, or -1. May be called
    // for several addresses before serve(); requests to an `admin` one say so.
    int bind(const std::string& address, int port, bool admin);
    // Serves on the calling thread until stop() or the end of a drain; false when it could
    // not start.
    bool serve();
    // Any thread: ends serve() at once; answers still being made go nowhere.
    void stop();
    // Any thread: accepts no more connections, closes idle ones, finishes and answers the
    // requests in flight (each answer closing its connection), then ends serve(): when none
    // is left, or when the drain timeout is up.
    void drain();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
