// What a careless or hostile client can do to the collector, and what it cannot: a body over
// the limit is refused from its declared length, a client that trickles its request holds no
// worker and is timed out, and a thousand connections at once are all served.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "tests/collector/CollectorFixture.h"

namespace {

std::string launchBody(const FakeInstallation& phone, long long second) {
    Json::Value queues;
    queues["game_start"].append(launchRecord(second));
    return uploadBody(phone, second, queues);
}

// Closes every socket it holds, whatever the test's outcome.
struct Sockets {
    std::vector<int> fds;
    ~Sockets() {
        for (int fd : fds) close(fd);
    }
};

}  // namespace

class BadInputTest : public CollectorFixture {
protected:
    void expectStillServing() {
        EXPECT_EQ(post(launchBody(FakeInstallation{"install-after"}, 1700005000)).body, "0");
    }
};

TEST_F(BadInputTest, BodyOverTheLimitIsRefusedBeforeItIsSent) {
    ASSERT_TRUE(collector_.start(db_));
    for (const char* expect : {"", "Expect: 100-continue\r\n"}) {
        SCOPED_TRACE(expect);
        Sockets sockets;
        int fd = connectLoopback(collector_.port());
        ASSERT_GE(fd, 0);
        sockets.fds.push_back(fd);
        // Only the head: the answer must come without a byte of the 50 MiB.
        ASSERT_TRUE(sendAll(fd, std::string("POST /collect/ HTTP/1.1\r\nHost: x\r\n") + expect +
                                    "Content-Length: 52428800\r\n\r\n"));
        RawAnswer answer = readAnswer(fd);
        EXPECT_EQ(answer.status, 413);
        EXPECT_EQ(answer.body, "1");
        EXPECT_TRUE(closedByPeer(fd, 10.0));
    }
    // A client that does not wait for "100 Continue" sends the whole body before it reads: a
    // body just over the limit must still get its refusal read, not a reset connection.
    for (std::size_t over : {std::size_t{1}, std::size_t{512 * 1024}}) {
        SCOPED_TRACE(over);
        Sockets sockets;
        int fd = connectLoopback(collector_.port());
        ASSERT_GE(fd, 0);
        sockets.fds.push_back(fd);
        const std::size_t length = 1024 * 1024 + over;
        ASSERT_TRUE(sendAll(fd, "POST /collect/ HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                    std::to_string(length) + "\r\n\r\n"));
        // In pieces, as a client's worker writes them, with the server answering meanwhile.
        const std::string piece(64 * 1024, 'x');
        for (std::size_t sent = 0; sent < length; sent += piece.size()) {
            ASSERT_TRUE(sendAll(fd, piece.substr(0, std::min(piece.size(), length - sent))))
                << "the connection was cut after " << sent << " bytes of the body";
            usleep(2000);
        }
        RawAnswer answer = readAnswer(fd);
        EXPECT_EQ(answer.status, 413);
        EXPECT_EQ(answer.body, "1");
    }
    // Sent without a declared length, it is cut off where it crosses the limit.
    Sockets sockets;
    int fd = connectLoopback(collector_.port());
    sockets.fds.push_back(fd);
    ASSERT_TRUE(sendAll(fd, "POST /collect/ HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    for (int i = 0; i < 17 && sendAll(fd, chunk, 5.0); ++i) {
    }
    EXPECT_EQ(readAnswer(fd).status, 413);
    EXPECT_TRUE(collector_.waitForLine("refused a request: chunked body over the limit"));
    expectStillServing();
    collector_.stop();
    EXPECT_EQ(count(CollectorProcess::query(db_), "upload "), 1);
}

TEST_F(BadInputTest, ClientsThatTrickleTheirRequestHoldNoWorker) {
    // One worker, and time enough that none of the slow clients is timed out in this test.
    ASSERT_TRUE(collector_.start(db_, {"--workers", "1", "--client-timeout-ms", "60000"}));
    Sockets slow;
    for (int i = 0; i < 50; ++i) {
        int fd = connectLoopback(collector_.port());
        ASSERT_GE(fd, 0);
        slow.fds.push_back(fd);
    }
    const std::string head = "POST /collect/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n";
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (std::size_t at = 0; at < head.size() && !done; ++at) {
            for (int fd : slow.fds) sendAll(fd, head.substr(at, 1), 1.0);
            for (int i = 0; i < 20 && !done; ++i) usleep(10000);
        }
    });
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(post(launchBody(FakeInstallation{"install-" + std::to_string(i)}, 1700000000 + i)).body, "0");
    }
    done = true;
    trickle.join();
    for (int fd : slow.fds) EXPECT_FALSE(closedByPeer(fd, 0.0)) << "the slow ones are still being read";
}

TEST_F(BadInputTest, ClientThatTricklesItsRequestIsTimedOut) {
    ASSERT_TRUE(collector_.start(db_, {"--client-timeout-ms", "1000"}));
    Sockets sockets;
    int fd = connectLoopback(collector_.port());
    sockets.fds.push_back(fd);
    // A byte every 200 ms: never idle long enough for a per-read timeout, yet far too slow.
    const std::string head = "POST /collect/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n";
    std::size_t sent = 0;
    while (sent < head.size() && sendAll(fd, head.substr(sent, 1), 1.0) && !closedByPeer(fd, 0.2)) ++sent;
    EXPECT_LT(sent, head.size()) << "closed before the head was even complete";
    EXPECT_TRUE(collector_.waitForLine("timed out a request after 1000 ms"));
    expectStillServing();
}

TEST_F(BadInputTest, AThousandConnectionsAtOnceAreAllAnswered) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_cur < 1200 && limit.rlim_max >= 1200) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    // One installation sending a thousand times at once is over any sane rate: the limit is off
    // here, the connections are what is tested.
    ASSERT_TRUE(collector_.start(db_, {"--client-timeout-ms", "60000", "--max-uploads-per-hour", "0"}));
    Sockets open;
    for (int i = 0; i < 1000; ++i) {
        int fd = connectLoopback(collector_.port());
        ASSERT_GE(fd, 0) << "connection " << i;
        open.fds.push_back(fd);
    }
    // With all of them open and idle, a new one is still served.
    expectStillServing();
    // Then all of them send the same upload at once: a thousand "0"s, one stored upload.
    const std::string request = requestText("POST", "/collect/", {}, launchBody(FakeInstallation(), 1700000000));
    for (int fd : open.fds) ASSERT_TRUE(sendAll(fd, request));
    int zeros = 0;
    for (int fd : open.fds) zeros += readAnswer(fd, 30.0).body == "0";
    EXPECT_EQ(zeros, 1000);
    collector_.stop();
    const std::string rows = CollectorProcess::query(db_);
    EXPECT_EQ(count(rows, "upload "), 2) << rows;
    EXPECT_EQ(count(rows, "game_start #"), 2) << rows;
}

TEST_F(BadInputTest, ConnectionsPastTheCapAreAnswered503AndClosed) {
    ASSERT_TRUE(collector_.start(db_, {"--max-connections", "3", "--client-timeout-ms", "60000"}));
    Sockets open;
    // Three kept open, each known to be taken: it answered a request and waits for the next.
    for (int i = 0; i < 3; ++i) {
        int fd = connectLoopback(collector_.port());
        ASSERT_GE(fd, 0);
        open.fds.push_back(fd);
        ASSERT_TRUE(sendAll(fd, requestText("GET", "/health")));
        ASSERT_EQ(readAnswer(fd).body, "ok");
    }
    Sockets over;
    over.fds.push_back(connectLoopback(collector_.port()));
    ASSERT_GE(over.fds.back(), 0);
    const RawAnswer busy = readAnswer(over.fds.back());
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.body, "1");
    EXPECT_EQ(busy.header("retry-after"), "1");
    EXPECT_TRUE(closedByPeer(over.fds.back(), 5.0));
    EXPECT_TRUE(collector_.waitForLine("refused a connection: 3 open already"));
    // One leaves: the next is served.
    close(open.fds.back());
    open.fds.pop_back();
    RawAnswer served;
    for (int i = 0; i < 200 && served.body != "ok"; ++i) {
        served = roundTrip(collector_.port(), requestText("GET", "/health"));
        if (served.body != "ok") usleep(10000);
    }
    EXPECT_EQ(served.body, "ok");
}
