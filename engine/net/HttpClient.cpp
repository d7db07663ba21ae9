#include "engine/net/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/app/MainThreadQueue.h"
#include "engine/app/Session.h"
#include "engine/core/Log.h"
#include "engine/net/UrlPolicy.h"

namespace eng {

// Reference counts are not atomic, so the worker never retains or releases anything: send()
// takes the references on the main thread, the worker only reads the request and fills plain
// fields of the response, and the completion drops the references on the main thread again.
namespace {
// The clients whose worker has started. The process's exit stops them all before the
// libraries a transfer uses tear down their globals (the TLS library's exit handler): the
// handler below is registered when the first worker starts, after those libraries registered
// theirs, so it runs before them, whichever game session still holds a client then.
struct Workers {
    std::mutex mutex;
    std::vector<HttpClient*> clients;
};

Workers& workers() {
    static Workers* all = new Workers;  // never destroyed: the handler may run last
    return *all;
}

void stopWorkersAtExit() {
    std::vector<HttpClient*> clients;
    {
        std::lock_guard<std::mutex> lock(workers().mutex);
        clients = workers().clients;
    }
    for (HttpClient* client : clients) client->shutdown();
}

void addWorkerClient(HttpClient* client) {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(stopWorkersAtExit); });
    std::lock_guard<std::mutex> lock(workers().mutex);
    workers().clients.push_back(client);
}

void removeWorkerClient(HttpClient* client) {
    std::lock_guard<std::mutex> lock(workers().mutex);
    auto& clients = workers().clients;
    clients.erase(std::remove(clients.begin(), clients.end(), client), clients.end());
}

struct Job {
    HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    HttpOptions options;
    std::shared_ptr<HttpBackend> backend;
};
}  // namespace

struct HttpClient::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::thread worker;

    // Main thread only (setBackend, setOptions, send); jobs carry their own copies.
    std::shared_ptr<HttpBackend> backend;
    HttpOptions options;
    std::atomic<int> inFlight{0};
    std::weak_ptr<Impl> self;
    bool workerListed = false;  // in the list the process's exit stops

    void run();
    void post(HttpRequest* request, HttpResponse* response);
    void deliver(HttpRequest* request, HttpResponse* response);
    void drop(HttpRequest* request, HttpResponse* response);
};

namespace {
// One completion on its way to the main thread. If the queue is cleared before it runs (a
// Director reset, the process ending), the references are still given back and the request
// stops counting as in flight; nobody is told.
struct Delivery {
    std::shared_ptr<HttpClient::Impl> impl;
    HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    bool ran = false;
    ~Delivery() {
        if (!ran && impl) impl->drop(request, response);
    }
};
}  // namespace

void HttpClient::Impl::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job.backend->perform(*job.request, job.options, *job.response);
        HttpRequest* request = job.request;
        HttpResponse* response = job.response;
        job.backend.reset();
        post(request, response);
    }
}

void HttpClient::Impl::post(HttpRequest* request, HttpResponse* response) {
    auto delivery = std::make_shared<Delivery>();
    delivery->impl = self.lock();
    delivery->request = request;
    delivery->response = response;
    // Moved, not copied: the only owner is the queued work, so the delivery ends on the
    // thread that runs or clears the queue (the main thread), never on the worker.
    MainThreadQueue::instance().post([delivery = std::move(delivery)] {
        delivery->ran = true;
        delivery->impl->deliver(delivery->request, delivery->response);
    });
}

void HttpClient::Impl::deliver(HttpRequest* request, HttpResponse* response) {
    --inFlight;
    if (request->onComplete) request->onComplete(response);
    response->release();
    request->release();
}

void HttpClient::Impl::drop(HttpRequest* request, HttpResponse* response) {
    --inFlight;
    response->release();
    request->release();
}

HttpClient& HttpClient::instance() { return Session::current().http(); }

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {
    impl_->self = impl_;
    // The queue outlives every client (it is the process's): a transfer finishing while the
    // process exits still posts its completion there.
    MainThreadQueue::instance();
}

HttpClient::~HttpClient() {
    shutdown();
    removeWorkerClient(this);
}

void HttpClient::setBackend(std::unique_ptr<HttpBackend> backend) {
    impl_->backend = std::move(backend);
}

void HttpClient::setOptions(const HttpOptions& options) { impl_->options = options; }

int HttpClient::inFlight() const { return impl_->inFlight.load(); }

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    auto* response = new HttpResponse();
    response->request = request;
    ++impl_->inFlight;

    std::string refused = refuseReason(request->url);
    if (!refused.empty()) {
        logLine("http: refused %s: %s", request->url.c_str(), refused.c_str());
        response->error = refused;
        impl_->post(request, response);
        return;
    }

    if (!impl_->backend) {
        logLine("http: no transfer backend for %s", request->url.c_str());
        response->error = "no transfer backend";
        impl_->post(request, response);
        return;
    }
    if (!impl_->backend->needsWorker()) {
        // The backend keeps itself alive for the transfer: a later setBackend must not end it.
        impl_->backend->start(*request, impl_->options, *response,
                              [impl = impl_, keep = impl_->backend, request, response] { impl->post(request, response); });
        return;
    }
    Job job;
    job.request = request;
    job.response = response;
    job.options = impl_->options;
    job.backend = impl_->backend;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = false;
        impl_->jobs.push_back(std::move(job));
        if (!impl_->worker.joinable()) {
            impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
            if (!impl_->workerListed) addWorkerClient(this);
            impl_->workerListed = true;
        }
    }
    impl_->wake.notify_one();
}

void HttpClient::shutdown() {
    std::deque<Job> unsent;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
        unsent.swap(impl_->jobs);
    }
    if (impl_->backend) impl_->backend->setAborting(true);
    impl_->wake.notify_all();
    if (impl_->worker.joinable()) impl_->worker.join();
    if (impl_->backend) impl_->backend->setAborting(false);
    // Never sent, so never completed: nobody is told, the references just go.
    for (Job& job : unsent) {
        --impl_->inFlight;
        job.response->release();
        job.request->release();
    }
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = false;
}

}  // namespace eng
