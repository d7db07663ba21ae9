// What the HTTP client costs the main thread while the network is slow, and how quickly an
// exit gets away from a transfer that never ends. The tests check that neither waits for the
// server; these say how long they take.
//
//   SendWhileATransferHangs     send() while the worker is stuck in a transfer
//   ShutdownWithATransferRunning  exit with a real transfer to a server that never answers
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "engine/app/MainThreadQueue.h"
#include "engine/backends/curl/CurlHttpBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/net/HttpClient.h"

namespace {

// A transfer that lasts until the client aborts it.
class HangingBackend : public eng::HttpBackend {
public:
    void perform(const eng::HttpRequest&, const eng::HttpOptions&, eng::HttpResponse& response) override {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return aborting_; });
        response.succeeded = false;
    }
    void setAborting(bool aborting) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            aborting_ = aborting;
        }
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool aborting_ = false;
};

void send(const std::string& url) {
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->url = url;
    request->body = "{}";
    eng::HttpClient::instance().send(request);
}

// Completions of aborted transfers, then the pool: nothing outlives the benchmark.
void settle() {
    while (eng::HttpClient::instance().inFlight() > 0) eng::MainThreadQueue::instance().runPending();
    eng::AutoreleasePool::instance().drain();
}

void BM_SendWhileATransferHangs(benchmark::State& state) {
    eng::setLogToStderr(false);
    eng::HttpClient::instance().setBackend(std::make_unique<HangingBackend>());
    send("http://127.0.0.1:9/hang");
    for (auto _ : state) {
        send("http://127.0.0.1:9/queued");
        state.PauseTiming();
        eng::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    eng::HttpClient::instance().shutdown();
    settle();
    eng::HttpClient::instance().setBackend(nullptr);
}
BENCHMARK(BM_SendWhileATransferHangs)->Unit(benchmark::kMicrosecond);

// A loopback port that takes connections and never says a word.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 16) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            close();
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { close(); }
    bool ok() const { return port_ > 0; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect/"; }
    // Waits for the client's connection and keeps it open (unanswered) until the next one.
    bool accepted() {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1) return false;
        if (client_ >= 0) ::close(client_);
        client_ = accept(fd_, nullptr, nullptr);
        return client_ >= 0;
    }

private:
    void close() {
        if (client_ >= 0) ::close(client_);
        if (fd_ >= 0) ::close(fd_);
        client_ = fd_ = -1;
    }
    int fd_ = -1, client_ = -1, port_ = 0;
};

void BM_ShutdownWithATransferRunning(benchmark::State& state) {
    eng::setLogToStderr(false);
    SilentServer server;
    if (!server.ok()) {
        state.SkipWithError("no loopback port");
        return;
    }
    eng::HttpClient::instance().setBackend(std::make_unique<eng::CurlHttpBackend>());
    for (auto _ : state) {
        send(server.url());
        if (!server.accepted()) {
            state.SkipWithError("the client never connected");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        eng::HttpClient::instance().shutdown();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        settle();
    }
}
// How long an exit waits varies a lot from one run to the next (where the transfer is when
// the exit comes): five repetitions, each shown, and their median.
BENCHMARK(BM_ShutdownWithATransferRunning)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
