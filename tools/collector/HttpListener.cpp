/*
 * Runs the collector's sockets from one epoll loop and hands whole requests to worker threads. A
 * connection goes from reading to working to writing, then back to reading when kept alive, or to
 * lingering and a close; a refused request skips the working step. The loop's thread alone touches
 * the connections: a worker gets the request and an id, puts its answer in a locked queue and
 * wakes the loop through an eventfd. bind() must succeed before serve(), and stop() ends the loop.
 */
#include "tools/collector/HttpListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "tools/collector/WorkerPool.h"

namespace {

using Clock = std::chrono::steady_clock;

// What epoll hands back for the two descriptors that are not connections. Connection ids start at
// 2, so they cannot be mistaken for these.
constexpr uint64_t kListenTag = 0;
constexpr uint64_t kWakeTag = 1;
// After an error answer, what the client still sends is read and dropped for a moment, so
// closing does not reset the connection before the client has read why. A client that does
// not wait for "100 Continue" (the game's own does not) sends its whole body at once: the
// bytes dropped cover a body of twice the limit, so a body refused for being just over it
// still gets its answer read; a longer one is cut off by a reset, as its sender asked for.
constexpr std::size_t kLingerSlackBytes = 64 * 1024;
constexpr std::chrono::milliseconds kLingerTime{1000};

// Working is the one phase expire() passes over; in the others the deadline counts. Lingering
// follows an answer that closes the connection.
enum class Phase { Reading, Working, Writing, Lingering };

// One client socket, owned by the connections map. Destroying it does not close fd;
// closeConnection() does both.
struct Connection {
    int fd = -1;
    uint64_t id = 0;
    Phase phase = Phase::Reading;
    HttpRequestParser parser;
    std::string pending;  // bytes read but not yet parsed (a pipelined next request)
    std::string out;
    std::size_t sent = 0;
    bool continueSent = false;
    bool keepAlive = true;
    std::size_t lingered = 0;
    Clock::time_point deadline;
    // What epoll was last told to watch, so watch() can skip the system call when nothing changes.
    uint32_t events = 0;

    explicit Connection(const ParserLimits& limits) : parser(limits) {}
};

// A worker's answer on its way back to the loop. It names the connection by id, not by pointer,
// since the connection may be closed while the handler runs.
struct Finished {
    uint64_t id;
    HttpResponse response;
    bool keepAlive;
};

}  // namespace

const char* reasonPhrase(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 413: return "Content Too Large";
        case 417: return "Expectation Failed";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return "Status";
    }
}

std::string serializeResponse(const HttpResponse& response, bool keepAlive) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    // HTTP gives a 204 no body, so type, length and body are left out. For other statuses the
    // length tells a kept-alive client where the answer ends.
    if (response.status != 204) {
        out += "Content-Type: " + response.contentType + "\r\n";
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    }
    for (const auto& h : response.headers) out += h.first + ": " + h.second + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (response.status != 204) out += response.body;
    return out;
}

struct HttpListener::Impl {
    ListenerLimits limits;
    Handler handler;
    std::function<void(const std::string&)> log;
    int listenFd = -1;
    int wakeFd = -1;
    int epollFd = -1;
    // Held open so that, with every descriptor in use, one can be freed to accept and close
    // a connection instead of leaving it waiting for ever.
    int spareFd = -1;
    std::atomic<bool> stopping{false};
    std::unordered_map<uint64_t, std::unique_ptr<Connection>> connections;
    // Ids count up and are not reused, so a late answer cannot reach a newer connection, as it
    // could if descriptor numbers were the key.
    uint64_t nextId = 2;

    // Guards finished, which workers fill and the loop empties.
    std::mutex finishedMutex;
    std::deque<Finished> finished;
    std::unique_ptr<WorkerPool> pool;

    Impl(ListenerLimits l, Handler h, std::function<void(const std::string&)> lg)
        : limits(l), handler(std::move(h)), log(std::move(lg)) {
        // Made here, before any other thread can call stop().
        epollFd = epoll_create1(EPOLL_CLOEXEC);
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    }

    ~Impl() {
        for (int fd : {listenFd, wakeFd, epollFd, spareFd}) {
            if (fd >= 0) close(fd);
        }
    }

    // Interest is level-triggered, so bytes left unread are reported again at the next wait. With
    // events 0, epoll still reports errors and hang-ups.
    void watch(Connection& c, uint32_t events) {
        if (c.events == events) return;
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = c.id;
        epoll_ctl(epollFd, EPOLL_CTL_MOD, c.fd, &ev);
        c.events = events;
    }

    // Frees the Connection, so references to it are dead afterwards. An unknown id is ignored.
    void closeConnection(uint64_t id) {
        auto it = connections.find(id);
        if (it == connections.end()) return;
        epoll_ctl(epollFd, EPOLL_CTL_DEL, it->second->fd, nullptr);
        close(it->second->fd);
        connections.erase(it);
    }

    void acceptAll() {
        for (;;) {
            int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR) continue;
                // The waiting connection would keep the listening socket readable and the loop
                // spinning. If the spare cannot be opened again, spareFd is -1 and the next such
                // error just returns.
                if ((errno == EMFILE || errno == ENFILE) && spareFd >= 0) {
                    close(spareFd);
                    int refused = accept(listenFd, nullptr, nullptr);
                    if (refused >= 0) close(refused);
                    spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
                    log("refused a connection: no file descriptor left");
                    continue;
                }
                return;
            }
            // The socket is non-blocking, so the 503 is tried once and never holds up the loop.
            if (connections.size() >= limits.maxConnections) {
                const std::string busy = serializeResponse(textResponse(503, "1"), false);
                (void)!send(fd, busy.data(), busy.size(), MSG_NOSIGNAL);
                close(fd);
                log("refused a connection: " + std::to_string(connections.size()) + " open already");
                continue;
            }
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_unique<Connection>(limits.parser);
            c->fd = fd;
            c->id = nextId++;
            c->deadline = Clock::now() + limits.idleTimeout;
            // Must match what is registered below, or watch() could skip a change that is needed.
            c->events = EPOLLIN;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = c->id;
            if (epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
                close(fd);
                continue;
            }
            connections.emplace(c->id, std::move(c));
        }
    }

    std::size_t lingerBytes() const {
        // With the default limits this is 2 * (1048576 + 16384) + 65536 = 2195456 bytes.
        return 2 * (limits.parser.maxBodyBytes + limits.parser.maxHeaderBytes) + kLingerSlackBytes;
    }

    // Answers on the listener's own behalf (bad or late requests) and closes afterwards.
    void refuse(Connection& c, int status, const std::string& reason) {
        log("refused a request: " + reason);
        startWriting(c, textResponse(status, "1"), false);
    }

    // Sends at once instead of waiting for epoll to report room. writeSome() may close the
    // connection, so c may be gone on return.
    void startWriting(Connection& c, const HttpResponse& response, bool keepAlive) {
        c.keepAlive = keepAlive;
        c.out = serializeResponse(response, keepAlive);
        c.sent = 0;
        c.phase = Phase::Writing;
        c.deadline = Clock::now() + limits.requestTimeout;
        writeSome(c);
    }

    // Sends until the answer is out or the kernel's buffer is full; then EPOLLOUT brings the loop
    // back here and sending goes on from c.sent. A failed send closes the connection.
    void writeSome(Connection& c) {
        while (c.sent < c.out.size()) {
            ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
            if (n > 0) {
                c.sent += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                watch(c, EPOLLOUT);
                return;
            }
            closeConnection(c.id);
            return;
        }
        c.out.clear();
        if (c.keepAlive) {
            // The bytes left in pending belong to the next request, so the parser must be fresh
            // before parsePending() sees them.
            c.parser.reset();
            c.continueSent = false;
            c.phase = Phase::Reading;
            c.deadline = Clock::now() + limits.idleTimeout;
            watch(c, EPOLLIN);
            // A request already sitting in pending raises no new EPOLLIN; without this call it
            // would wait until the idle timeout closed it.
            parsePending(c);
        } else {
            // Closes the sending side alone: the client sees the end of the answer while its own
            // bytes can still be read and dropped.
            shutdown(c.fd, SHUT_WR);
            c.phase = Phase::Lingering;
            // Set once; bytes that arrive while lingering do not push it back.
            c.deadline = Clock::now() + kLingerTime;
            watch(c, EPOLLIN);
        }
    }

    void readSome(Connection& c) {
        char buffer[64 * 1024];
        for (;;) {
            ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                if (c.phase == Phase::Lingering) {
                    c.lingered += static_cast<std::size_t>(n);
                    if (c.lingered > lingerBytes()) return closeConnection(c.id);
                    continue;
                }
                c.pending.append(buffer, static_cast<std::size_t>(n));
                if (!parsePending(c)) return;
                // The request is whole or was refused, so reading stops here. Bytes still in the
                // kernel are reported again once EPOLLIN is watched.
                if (c.phase != Phase::Reading) return;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            return closeConnection(c.id);  // the peer closed (or failed) before a whole request
        }
    }

    // Feeds what was read; false when the connection is gone.
    bool parsePending(Connection& c) {
        if (c.phase != Phase::Reading || c.pending.empty()) return true;
        // refuse() can free c, so the id is kept to look the connection up afterwards.
        const uint64_t id = c.id;
        const bool wasStarted = c.parser.started();
        std::size_t used = c.parser.feed(c.pending.data(), c.pending.size());
        // What the parser left is the start of the next request; it stays here until this one is
        // answered.
        c.pending.erase(0, used);
        // The first byte swaps the idle deadline for the request's. Later bytes leave it alone, so
        // by default a request has 10 seconds in all, however slowly it trickles in.
        if (!wasStarted && c.parser.started()) c.deadline = Clock::now() + limits.requestTimeout;
        switch (c.parser.state()) {
            case HttpRequestParser::State::Failed:
                refuse(c, c.parser.errorStatus(), c.parser.errorReason());
                return connections.count(id) > 0;
            case HttpRequestParser::State::Complete:
                dispatch(c);
                return true;
            case HttpRequestParser::State::NeedMore:
                // Sent at most once per request, and not when the body came along with the head,
                // since the state is then Complete.
                if (c.parser.headDone() && c.parser.expectsContinue() && !c.continueSent) {
                    c.continueSent = true;
                    static const std::string goOn = "HTTP/1.1 100 Continue\r\n\r\n";
                    (void)!send(c.fd, goOn.data(), goOn.size(), MSG_NOSIGNAL);
                }
                return true;
        }
        return true;
    }

    void dispatch(Connection& c) {
        c.phase = Phase::Working;
        // Nothing is read while the answer is being made: a pipelining client waits in the
        // kernel's buffer instead of in ours.
        watch(c, 0);
        // Shared, so a copy of the task copies a pointer and not the body. The parser's request is
        // moved out; writeSome() resets the parser before it is fed again.
        auto request = std::make_shared<HttpRequest>(std::move(c.parser.request()));
        const uint64_t id = c.id;
        const bool keepAlive = c.parser.keepAlive();
        // The task holds no reference to c, which the loop may free while the handler runs.
        pool->post([this, request, id, keepAlive] {
            HttpResponse response;
            // Whatever the handler throws becomes a 500 here, so the client still gets an answer
            // and the exception stays inside the task.
            try {
                response = handler(*request);
            } catch (const std::exception& e) {
                log(std::string("answer failed: ") + e.what());
                response = textResponse(500, "1");
            } catch (...) {
                response = textResponse(500, "1");
            }
            {
                std::lock_guard<std::mutex> lock(finishedMutex);
                finished.push_back({id, std::move(response), keepAlive});
            }
            // Comes after the push; woken earlier, the loop could find the queue empty and leave
            // the answer lying there.
            uint64_t one = 1;
            (void)!write(wakeFd, &one, sizeof one);
        });
    }

    void deliverFinished() {
        // The eventfd is emptied before the queue is taken. An answer queued in between is picked
        // up now, and a later one wakes the loop again; the other way round, a wake could be lost.
        uint64_t count = 0;
        (void)!read(wakeFd, &count, sizeof count);
        std::deque<Finished> ready;
        {
            // Swapping keeps the lock short, so workers are not held up while answers are sent.
            std::lock_guard<std::mutex> lock(finishedMutex);
            ready.swap(finished);
        }
        for (Finished& f : ready) {
            auto it = connections.find(f.id);
            if (it == connections.end()) continue;
            // During a stop even a keep-alive client is told "close".
            startWriting(*it->second, f.response, f.keepAlive && !stopping);
        }
    }

    void expire() {
        const auto now = Clock::now();
        // Ids are gathered first because closing erases from the map being walked.
        std::vector<uint64_t> late;
        for (const auto& [id, c] : connections) {
            if (c->phase != Phase::Working && now >= c->deadline) late.push_back(id);
        }
        for (uint64_t id : late) {
            Connection& c = *connections[id];
            // A client that began a request gets one try at a 408; an idle or lingering one is
            // closed without a word.
            if (c.phase == Phase::Reading && c.parser.started()) {
                log("timed out a request after " + std::to_string(limits.requestTimeout.count()) + " ms");
                const std::string answer = serializeResponse(textResponse(408, "1"), false);
                (void)!send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            } else if (c.phase == Phase::Writing) {
                log("timed out a client that did not read its answer");
            }
            closeConnection(id);
        }
    }

    bool serve() {
        // Fails without a successful bind(), or when the constructor got no epoll or eventfd
        // descriptor.
        if (epollFd < 0 || wakeFd < 0 || listenFd < 0) return false;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kListenTag;
        epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &ev);
        ev.data.u64 = kWakeTag;
        epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &ev);
        pool = std::make_unique<WorkerPool>(limits.workers);

        epoll_event events[256];
        auto nextSweep = Clock::now();
        while (!stopping) {
            // The 100 ms limit lets deadlines be checked when no socket stirs. Sweeps are 100 ms
            // apart or more, so a connection closes a little after its deadline.
            int n = epoll_wait(epollFd, events, 256, 100);
            if (n < 0 && errno != EINTR) break;
            for (int i = 0; i < n; ++i) {
                uint64_t tag = events[i].data.u64;
                if (tag == kListenTag) {
                    acceptAll();
                } else if (tag == kWakeTag) {
                    deliverFinished();
                } else {
                    auto it = connections.find(tag);
                    // An earlier event of this batch may have closed it, for example when
                    // delivering an answer failed.
                    if (it == connections.end()) continue;
                    Connection& c = *it->second;
                    if (c.phase == Phase::Working && (events[i].events & (EPOLLERR | EPOLLHUP))) {
                        // The client is gone; its request still runs, its answer goes nowhere.
                        closeConnection(tag);
                    } else if (c.phase == Phase::Writing && (events[i].events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
                        writeSome(c);
                    } else if (c.phase == Phase::Reading || c.phase == Phase::Lingering) {
                        readSome(c);
                    }
                }
            }
            if (Clock::now() >= nextSweep) {
                expire();
                nextSweep = Clock::now() + std::chrono::milliseconds(100);
            }
        }
        // The workers finish what they hold; their answers go nowhere.
        pool.reset();
        std::vector<uint64_t> open;
        for (const auto& entry : connections) open.push_back(entry.first);
        for (uint64_t id : open) closeConnection(id);
        return true;
    }
};

HttpListener::HttpListener(ListenerLimits limits, Handler handler, std::function<void(const std::string&)> log)
    : impl_(std::make_unique<Impl>(limits, std::move(handler), std::move(log))) {}

HttpListener::~HttpListener() = default;

int HttpListener::bind(const std::string& address, int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    // Lets a restarted collector take its port again while old connections are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof addr;
    // getsockname() fills addr with the port really bound, which is how port 0 becomes the number
    // returned.
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, SOMAXCONN) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return -1;
    }
    impl_->listenFd = fd;
    return ntohs(addr.sin_port);
}

bool HttpListener::serve() { return impl_->serve(); }

void HttpListener::stop() {
    // Set before the wake, so the loop sees it as soon as epoll_wait() returns.
    impl_->stopping = true;
    if (impl_->wakeFd >= 0) {
        uint64_t one = 1;
        (void)!write(impl_->wakeFd, &one, sizeof one);
    }
}
