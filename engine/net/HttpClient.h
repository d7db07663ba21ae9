#pragma once
// Asynchronous HTTP. send() returns at once; a worker thread does the transfer and never
// touches game state; the completion runs on the main thread through the Director's queue.
// A request in flight holds a reference to itself and to its target.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { Get = 0, Post = 1 };
    static HttpRequest* create() { return createAutoreleased<HttpRequest>(); }
    bool init() { return true; }

    Type type = Type::Post;
    std::string url;
    std::vector<std::string> headers;  // "Name: value" lines
    std::string body;
    std::string tag;
    RefPtr<Ref> target;  // kept alive while in flight
    std::function<void(HttpResponse* response)> onComplete;
};

class HttpResponse : public Ref {
public:
    static HttpResponse* create() { return createAutoreleased<HttpResponse>(); }
    bool init() { return true; }

    RefPtr<HttpRequest> request;
    bool succeeded = false;  // the transfer finished with a 2xx status
    long responseCode = -1;
    std::string body;
    std::string error;
};

struct HttpOptions {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    // The game only ever needs a short answer ("0"). A longer one makes the request fail
    // instead of filling memory: a broken or hostile server could stream without end.
    std::size_t maxResponseBytes = 64 * 1024;
};

class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    // Runs on a worker thread; fills the response.
    virtual void perform(const HttpRequest& request, const HttpOptions& options,
                         HttpResponse& response) = 0;
    // Thread-safe: while set, running and new transfers give up as soon as they can (exit).
    virtual void setAborting(bool aborting) {}

    // A backend that is asynchronous by itself (the browser's fetch) needs no worker: the
    // client calls start() on the main thread instead of perform(), and the backend calls
    // done() once the response is filled, on the main thread, never from inside start().
    virtual bool needsWorker() const { return true; }
    virtual void start(const HttpRequest& request, const HttpOptions& options, HttpResponse& response,
                       std::function<void()> done) {}
};

// Main thread only. The request's fields must not change between send() and its completion:
// the worker reads them. A URL the client refuses (plain http to another machine, an unknown
// scheme) logs one line and completes as failed, still asynchronously.
class HttpClient {
public:
    static HttpClient& instance();
    void send(HttpRequest* request);
    // Requests sent and not yet completed on the main thread.
    int inFlight() const;
    // Who transfers (engine/backends: libcurl, the browser's Fetch; a test's stand-in). Until
    // one is set, or after null, every request fails with "no transfer backend".
    void setBackend(std::unique_ptr<HttpBackend> backend);
    void setOptions(const HttpOptions& options);
    // Exit: a running transfer is aborted (its completion still comes, as failed), requests
    // not yet started are dropped without a completion, and the worker is joined. A later
    // send() starts a new worker.
    void shutdown();

    HttpClient();
    ~HttpClient();

    struct Impl;

private:
    // Shared with completions still queued for the main thread, which may outlive the client
    // at process exit.
    std::shared_ptr<Impl> impl_;
};

}  // namespace eng
