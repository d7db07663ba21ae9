// The engine's HTTP client against a real loopback server: completions arrive on the main
// thread, requests and their targets live exactly as long as they are in flight, timeouts
// end slow transfers, and refused URLs never reach the network.
#include "tests/analytics/AnalyticsFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "tests/support/CollectorProcess.h"

namespace {

// A hostile collector: it answers 200 and then streams zeros until the client goes away.
class EndlessAnswerServer {
public:
    EndlessAnswerServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~EndlessAnswerServer() {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);  // wakes a blocked accept
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect/"; }

private:
    void serve() {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        char request[65536];
        (void)recv(client, request, sizeof request, 0);
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
        const std::string zeros(65536, '0');
        bool open = send(client, head.data(), head.size(), MSG_NOSIGNAL) > 0;
        // Bounded all the same, so a client that never stops reading cannot keep the test going.
        for (long sent = 0; open && !stop_ && sent < (1L << 30); sent += static_cast<long>(zeros.size()))
            open = send(client, zeros.data(), zeros.size(), MSG_NOSIGNAL) > 0;
        close(client);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class Watched : public eng::Ref {
public:
    bool init(bool* destroyed) {
        destroyed_ = destroyed;
        return true;
    }
    ~Watched() override {
        if (destroyed_) *destroyed_ = true;
    }

private:
    bool* destroyed_ = nullptr;
};

}  // namespace

class HttpClientThread : public AnalyticsFixture {
protected:
    void TearDown() override {
        eng::HttpClient::instance().setOptions(eng::HttpOptions());
        AnalyticsFixture::TearDown();
    }

    struct Outcome {
        bool done = false;
        bool succeeded = false;
        long status = 0;
        std::string body;
        std::string error;
        std::thread::id thread;
        int order = -1;  // how many completions ran before this one
    };
    static inline int completions_ = 0;

    // Sends a POST whose completion fills the outcome.
    static void post(const std::string& url, const std::string& body, Outcome& outcome, eng::Ref* target = nullptr) {
        eng::HttpRequest* request = eng::HttpRequest::create();
        request->url = url;
        request->body = body;
        request->headers = {"Content-Type: application/json; charset=utf-8"};
        request->target = target;
        request->onComplete = [&outcome](eng::HttpResponse* response) {
            outcome.done = true;
            outcome.succeeded = response->succeeded;
            outcome.status = response->responseCode;
            outcome.body = response->body;
            outcome.error = response->error;
            outcome.thread = std::this_thread::get_id();
            outcome.order = completions_++;
        };
        eng::HttpClient::instance().send(request);
    }

    CollectorProcess collector_;
};

TEST_F(HttpClientThread, CompletionRunsOnTheMainThreadWhileTheTargetLivesOn) {
    ASSERT_TRUE(collector_.start(folder_ + "/c.db", {"--reply", "0", "--delay-ms", "300"}));
    bool destroyed = false;
    Outcome outcome;
    post(collector_.url(), "{}", outcome, eng::createAutoreleased<Watched>(&destroyed));
    // The factory's reference goes with the pool, as at the end of a frame.
    eng::AutoreleasePool::instance().drain();
    EXPECT_FALSE(destroyed) << "the request in flight holds its target";
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 1);

    // The answer never runs on its own: only a frame on this thread delivers it.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_FALSE(outcome.done);
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.body, "0");
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 0);
    frame();
    EXPECT_TRUE(destroyed) << "and lets it go once the completion ran";
}

TEST_F(HttpClientThread, AnswerDroppedByAClearedQueueStillLetsGoOfTheRequest) {
    // A Director reset clears the main-thread queue; an answer waiting there must not keep
    // the request (and its target) forever, nor count as in flight.
    ASSERT_TRUE(collector_.start(folder_ + "/c.db", {"--reply", "0"}));
    bool destroyed = false;
    Outcome outcome;
    post(collector_.url(), "{}", outcome, eng::createAutoreleased<Watched>(&destroyed));
    eng::AutoreleasePool::instance().drain();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (eng::MainThreadQueue::instance().pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(eng::MainThreadQueue::instance().pending(), 1u);
    EXPECT_FALSE(destroyed);
    eng::MainThreadQueue::instance().clear();
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 0);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(outcome.done);
}

TEST_F(HttpClientThread, ManyRequestsAllCompleteInOrderOfArrival) {
    ASSERT_TRUE(collector_.start(folder_ + "/c.db", {"--reply", "0"}));
    Outcome outcomes[20];
    completions_ = 0;
    for (Outcome& o : outcomes) post(collector_.url(), std::string(10000, 'a'), o);
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 20);
    ASSERT_TRUE(pumpUntil([] { return eng::HttpClient::instance().inFlight() == 0; }));
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(outcomes[i].done);
        EXPECT_EQ(outcomes[i].body, "0");
        EXPECT_EQ(outcomes[i].order, i);
    }
}

TEST_F(HttpClientThread, TotalTimeoutEndsASlowTransfer) {
    ASSERT_TRUE(collector_.start(folder_ + "/c.db", {"--reply", "0", "--delay-ms", "5000"}));
    eng::HttpOptions options;
    options.connectTimeoutMs = 1000;
    options.totalTimeoutMs = 300;
    eng::HttpClient::instance().setOptions(options);
    Outcome outcome;
    post(collector_.url(), "{}", outcome);
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    // The server would have answered "0" after 5 s: a failure is the timeout ending it first.
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_FALSE(outcome.error.empty());
}

TEST_F(HttpClientThread, NobodyListeningFailsWithAnError) {
    Outcome outcome;
    post("http://127.0.0.1:" + std::to_string(CollectorProcess::closedPort()) + "/collect/", "{}", outcome);
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.status, -1);
    EXPECT_FALSE(outcome.error.empty());
}

TEST_F(HttpClientThread, PlainHttpToAnotherMachineIsRefusedWithoutSending) {
    for (const char* url : {"http://collector.example/collect/", "ftp://127.0.0.1/", "not a url"}) {
        SCOPED_TRACE(url);
        log_->take();
        Outcome outcome;
        post(url, "{}", outcome);
        EXPECT_FALSE(outcome.done) << "still completes through the frame, like any request";
        ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.status, -1);
        EXPECT_EQ(countLog("http: refused"), 1);
    }
}

TEST_F(HttpClientThread, HttpsRefusesACertificateNobodyVouchesFor) {
    // A TLS server on loopback with a self-made certificate for 127.0.0.1: with verification
    // on (the only way the client works) the handshake must fail on the certificate.
    const std::string cert = folder_ + "/cert.pem";
    const std::string key = folder_ + "/key.pem";
    const std::string made = runCommand("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                        "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert +
                                        "' 2>&1 && echo made");
    if (made.find("made") == std::string::npos) GTEST_SKIP() << "no openssl command to make a certificate";
    const int port = CollectorProcess::closedPort();
    pid_t server = spawnChild({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert", cert,
                               "-key", key, "-www", "-quiet"});
    ASSERT_GT(server, 0);
    if (!waitForListener(port)) {
        stopChild(server);
        GTEST_SKIP() << "the TLS test server did not start";
    }
    Outcome outcome;
    post("https://127.0.0.1:" + std::to_string(port) + "/collect/", "{}", outcome);
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    stopChild(server);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_NE(outcome.error.find("certificate"), std::string::npos) << outcome.error;
}

TEST_F(HttpClientThread, ShutdownWithATransferRunningReturnsPromptly) {
    ASSERT_TRUE(collector_.start(folder_ + "/c.db", {"--reply", "0", "--delay-ms", "10000"}));
    Outcome outcome;
    post(collector_.url(), "{}", outcome);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A shutdown that waited for the transfer would see it succeed 10 s later; an aborted one
    // still completes (as failed) on the next frame.
    eng::HttpClient::instance().shutdown();
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    EXPECT_FALSE(outcome.succeeded);

    // The client works again afterwards.
    collector_.stop();
    ASSERT_TRUE(collector_.start(folder_ + "/c2.db", {"--reply", "0"}));
    Outcome again;
    post(collector_.url(), "{}", again);
    ASSERT_TRUE(pumpUntil([&] { return again.done; }));
    EXPECT_TRUE(again.succeeded);
}

// Only an exact "0" matters, so the answer is read up to a small bound: an endless one must
// fail the request quickly instead of growing the worker's memory until it dies.
TEST_F(HttpClientThread, AnEndlessAnswerFailsTheRequestAtTheBoundAndIsLoggedOnce) {
    EndlessAnswerServer server;
    Outcome outcome;
    post(server.url(), "{}", outcome);
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_TRUE(outcome.body.empty());
    EXPECT_NE(outcome.error.find("longer than 65536 bytes"), std::string::npos) << outcome.error;
    EXPECT_EQ(countLog("longer than 65536 bytes"), 1);
}
