/*
 * One thread runs an epoll loop that owns the connections and does their reading, parsing and
 * writing, while a worker pool makes the answers. A connection goes from Reading to Working when
 * its request is complete; the worker's answer comes back through a locked queue and a wake
 * descriptor, and Writing then leads to the next request or to Lingering and a close. stop and
 * drain only set a flag and wake the loop. Addresses must be bound before serve, which registers
 * them once at its start.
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

#include "engine/threads/WorkerPool.h"
#include "tools/collector/HttpWire.h"

namespace {

using Clock = std::chrono::steady_clock;

// An epoll event carries one 64-bit tag that tells what it is for: 0 the wake descriptor, 1 to 63
// a listening socket, 64 and up a connection's id. Ids count up and are not reused, so an event or
// answer for a closed connection finds no entry, instead of a newer connection that was given the
// same descriptor number.
constexpr uint64_t kWakeTag = 0;
// Tags 1..kFirstConnection-1 are listening sockets.
constexpr uint64_t kFirstConnection = 64;
// After an error answer, what the client still sends is read and dropped for a moment, so
// closing does not reset the connection before the client has read why. A client that does
// not wait for "100 Continue" (the game's own does not) sends its whole body at once: the
// bytes dropped cover a body of twice the limit, so a body refused for being just over it
// still gets its answer read; a longer one is cut off by a reset, as its sender asked for.
constexpr std::size_t kLingerSlackBytes = 64 * 1024;
constexpr std::chrono::milliseconds kLingerTime{1000};

enum class Phase { Reading, Working, Writing, Lingering };

struct Connection {
    int fd = -1;
    uint64_t id = 0;
    bool admin = false;
    Phase phase = Phase::Reading;
    Clock::time_point started;  // the current request's first byte
    HttpRequestParser parser;
    std::string pending;  // bytes read but not yet parsed (a pipelined next request)
    std::string out;
    std::size_t sent = 0;
    bool continueSent = false;
    bool keepAlive = true;
    std::size_t lingered = 0;
    // Means something different in each phase: the idle limit before a request's first byte, the
    // request limit while one arrives or an answer is written, and kLingerTime while lingering. It
    // is not looked at while Working.
    Clock::time_point deadline;
    uint32_t events = 0;

    explicit Connection(const ParserLimits& limits) : parser(limits) {}
};

// Names the connection by id rather than by pointer, because the loop may close and destroy it
// while the worker is still busy.
struct Finished {
    uint64_t id;
    HttpResponse response;
    bool keepAlive;
    bool withBody;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

// Once serve runs, the workers touch just the finished queue, under its mutex, the wake descriptor
// and the hooks, while stopping and drainAsked may be set from other threads. The connections and
// their state belong to the loop's thread and have no lock.
struct HttpListener::Impl {
    ListenerLimits limits;
    ListenerHooks hooks;
    struct Listening {
        int fd;
        bool admin;
    };
    std::vector<Listening> listening;
    int wakeFd = -1;
    int epollFd = -1;
    // Held open so that, with every descriptor in use, one can be freed to accept and close
    // a connection instead of leaving it waiting for ever.
    int spareFd = -1;
    std::atomic<bool> stopping{false};
    std::atomic<bool> drainAsked{false};
    bool draining = false;
    Clock::time_point drainDeadline;
    std::unordered_map<uint64_t, std::unique_ptr<Connection>> connections;
    uint64_t nextId = kFirstConnection;
    std::atomic<uint64_t> requests{0};

    std::mutex finishedMutex;
    std::deque<Finished> finished;
    std::unique_ptr<eng::WorkerPool> pool;

    Impl(ListenerLimits l, ListenerHooks h) : limits(std::move(l)), hooks(std::move(h)) {
        // Made here, before any other thread can call stop().
        epollFd = epoll_create1(EPOLL_CLOEXEC);
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    }

    ~Impl() {
        closeListening();
        for (int fd : {wakeFd, epollFd, spareFd}) {
            if (fd >= 0) close(fd);
        }
    }

    // Entries stay in the vector with fd -1, since a socket's tag is its index plus one. That also
    // lets the destructor call this again after a drain.
    void closeListening() {
        for (Listening& l : listening) {
            if (l.fd < 0) continue;
            epoll_ctl(epollFd, EPOLL_CTL_DEL, l.fd, nullptr);
            close(l.fd);
            l.fd = -1;
        }
    }

    std::string newRequestId() { return "r" + std::to_string(++requests); }

    // Asking for 0 events still leaves EPOLLERR and EPOLLHUP, which epoll reports regardless;
    // serve relies on that to notice a client that vanished while its request is being worked on.
    void watch(Connection& c, uint32_t events) {
        if (c.events == events) return;
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = c.id;
        epoll_ctl(epollFd, EPOLL_CTL_MOD, c.fd, &ev);
        c.events = events;
    }

    // Erasing the entry destroys the Connection, so a caller must not touch its reference
    // afterwards. Callers that have already reported a half-read request set the phase to
    // Lingering first, to avoid a second line from here.
    void closeConnection(uint64_t id) {
        auto it = connections.find(id);
        if (it == connections.end()) return;
        // A client that went away with half a request sent: worth a line.
        Connection& c = *it->second;
        if (c.phase == Phase::Reading && c.parser.started()) {
            hooks.refused({newRequestId(), c.parser.headDone() ? c.parser.request().method : "",
                           c.parser.headDone() ? c.parser.request().path : "", 0,
                           "the client closed before sending the whole request", secondsSince(c.started)});
        }
        epoll_ctl(epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
        close(c.fd);
        connections.erase(it);
        if (hooks.connections) hooks.connections(-1);
    }

    void acceptAll(const Listening& from) {
        for (;;) {
            int fd = accept4(from.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR) continue;
                // The spare descriptor is closed to make room for one accept, the client is
                // dropped at once, and the spare is opened again. Otherwise the waiting client
                // would keep the level-triggered listening socket ready and the loop spinning.
                if ((errno == EMFILE || errno == ENFILE) && spareFd >= 0) {
                    close(spareFd);
                    int refused = accept(from.fd, nullptr, nullptr);
                    if (refused >= 0) close(refused);
                    spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
                    hooks.note("warn", "refused a connection: no file descriptor left");
                    continue;
                }
                return;
            }
            // The 503 goes out without reading a request, in one non-blocking send whose result is
            // ignored, so a crowd of clients does not hold up the loop. With a limit of 4096, the
            // 4097th connection is the first turned away.
            if (connections.size() >= limits.maxConnections) {
                HttpResponse busy = textResponse(503, "1");
                busy.headers.emplace_back("Retry-After", "1");
                const std::string bytes = serializeResponse(busy, false);
                (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                close(fd);
                hooks.note("warn", "refused a connection: " + std::to_string(connections.size()) + " open already");
                continue;
            }
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_unique<Connection>(limits.parser);
            c->fd = fd;
            c->id = nextId++;
            c->admin = from.admin;
            c->deadline = Clock::now() + limits.idleTimeout;
            c->events = EPOLLIN;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = c->id;
            if (epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
                close(fd);
                continue;
            }
            connections.emplace(c->id, std::move(c));
            if (hooks.connections) hooks.connections(+1);
        }
    }

    // With a body limit of 1048576 bytes and a header limit of 16384, for example, this is 2 *
    // 1064960 + 65536 = 2195456 bytes.
    std::size_t lingerBytes() const {
        return 2 * (limits.parser.maxBodyBytes + limits.parser.maxHeaderBytes) + kLingerSlackBytes;
    }

    // Answers on the listener's own behalf (bad or late requests) and closes afterwards.
    void refuse(Connection& c, int status, const std::string& reason) {
        const HttpRequest& r = c.parser.request();
        hooks.refused({newRequestId(), r.method, r.path, status, "refused a request: " + reason, secondsSince(c.started)});
        startWriting(c, textResponse(status, "1"), false);
    }

    // Tries to send at once; writeSome asks for EPOLLOUT only if the socket's buffer is full. The
    // deadline covers the whole answer and is not moved by partial progress. The connection may
    // already be closed when this returns.
    void startWriting(Connection& c, const HttpResponse& response, bool keepAlive, bool withBody = true) {
        c.keepAlive = keepAlive;
        c.out = serializeResponse(response, keepAlive, withBody);
        c.sent = 0;
        c.phase = Phase::Writing;
        c.deadline = Clock::now() + limits.requestTimeout;
        writeSome(c);
    }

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
        // The parser is reset before the leftover bytes are parsed, because a pipelined request
        // may already be complete in them and no further epoll event would announce it. The idle
        // deadline is set first too, since parsePending replaces it with the request deadline when
        // a request starts.
        if (c.keepAlive) {
            c.parser.reset();
            c.continueSent = false;
            c.phase = Phase::Reading;
            c.deadline = Clock::now() + limits.idleTimeout;
            watch(c, EPOLLIN);
            parsePending(c);
        } else {
            // Ends our side only, so the client sees the end of the answer while what it still
            // sends can be read and dropped.
            shutdown(c.fd, SHUT_WR);
            c.phase = Phase::Lingering;
            c.deadline = Clock::now() + kLingerTime;
            watch(c, EPOLLIN);
        }
    }

    // Reads until the socket is empty, the phase leaves Reading or the connection closes. The
    // result of parsePending is tested before c.phase, because a refused request can end in
    // closeConnection and leave c destroyed.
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
        const uint64_t id = c.id;
        const bool wasStarted = c.parser.started();
        // If 700 bytes are pending and the parser uses 400 of them to complete a request, the
        // other 300 stay here until that request's answer is written; writeSome then parses them.
        std::size_t used = c.parser.feed(c.pending.data(), c.pending.size());
        c.pending.erase(0, used);
        // Runs once for each request, at its first bytes, so a client that trickles the rest in
        // cannot push the deadline back.
        if (!wasStarted && c.parser.started()) {
            c.started = Clock::now();
            c.deadline = c.started + limits.requestTimeout;
        }
        switch (c.parser.state()) {
            case HttpRequestParser::State::Failed:
                refuse(c, c.parser.errorStatus(), c.parser.errorReason());
                return connections.count(id) > 0;
            case HttpRequestParser::State::Complete:
                dispatch(c);
                return true;
            case HttpRequestParser::State::NeedMore:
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
        // The request moves out of the parser into shared ownership, and id, keepAlive and started
        // are copied, so the job needs nothing from the Connection, which may be gone before it
        // ends.
        auto request = std::make_shared<HttpRequest>(std::move(c.parser.request()));
        request->adminListener = c.admin;
        request->requestId = requestIdFor(*request, newRequestId());
        const uint64_t id = c.id;
        const bool keepAlive = c.parser.keepAlive();
        const Clock::time_point started = c.started;
        pool->post(hooks.lane(*request), [this, request, id, keepAlive, started] {
            HttpResponse response;
            // An exception from the handler becomes a 500 whose cause goes to the note, not to the
            // client, so the connection still gets an answer and does not stay in Working.
            try {
                response = hooks.handler(*request);
            } catch (const std::exception& e) {
                response = textResponse(500, "1");
                response.note.level = "error";
                response.note.message = std::string("answer failed: ") + e.what();
            } catch (...) {
                response = textResponse(500, "1");
                response.note.level = "error";
                response.note.message = "answer failed";
            }
            response.headers.emplace_back("X-Request-Id", request->requestId);
            hooks.answered(*request, response, secondsSince(started));
            if (hooks.hold) hooks.hold(*request, response);
            {
                std::lock_guard<std::mutex> lock(finishedMutex);
                finished.push_back({id, std::move(response), keepAlive, request->method != "HEAD"});
            }
            uint64_t one = 1;
            (void)!write(wakeFd, &one, sizeof one);
        });
    }

    // The wake count is cleared before the queue is taken: an answer queued in between is picked
    // up now, and one queued later writes the descriptor again. Several writes may merge into one
    // wake, so the whole queue is swapped out.
    void deliverFinished() {
        uint64_t count = 0;
        (void)!read(wakeFd, &count, sizeof count);
        std::deque<Finished> ready;
        {
            std::lock_guard<std::mutex> lock(finishedMutex);
            ready.swap(finished);
        }
        for (Finished& f : ready) {
            auto it = connections.find(f.id);
            if (it == connections.end()) continue;
            startWriting(*it->second, f.response, f.keepAlive && !stopping && !draining, f.withBody);
        }
    }

    // Ids are gathered first because closing erases from the map being walked. Working connections
    // are left out, so this puts no limit on how long a handler takes. A connection idle between
    // requests is closed without a line.
    void expire() {
        const auto now = Clock::now();
        std::vector<uint64_t> late;
        for (const auto& [id, c] : connections) {
            if (c->phase != Phase::Working && now >= c->deadline) late.push_back(id);
        }
        for (uint64_t id : late) {
            Connection& c = *connections[id];
            if (c.phase == Phase::Reading && c.parser.started()) {
                const HttpRequest& r = c.parser.request();
                hooks.refused({newRequestId(), r.method, r.path, 408,
                               "timed out a request after " + std::to_string(limits.requestTimeout.count()) + " ms",
                               secondsSince(c.started)});
                const std::string answer = serializeResponse(textResponse(408, "1"), false);
                (void)!send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
                // Its half request has been told of; closing says nothing more.
                c.phase = Phase::Lingering;
            } else if (c.phase == Phase::Writing) {
                hooks.note("warn", "timed out a client that did not read its answer");
            }
            closeConnection(id);
        }
    }

    // Entered once, from the loop: no new connections, and none kept open that waits for
    // nothing. What is being read or answered is finished.
    void startDraining() {
        draining = true;
        drainDeadline = Clock::now() + limits.drainTimeout;
        closeListening();
        std::vector<uint64_t> idle;
        for (const auto& [id, c] : connections) {
            if ((c->phase == Phase::Reading && !c->parser.started()) || c->phase == Phase::Lingering) idle.push_back(id);
        }
        for (uint64_t id : idle) closeConnection(id);
    }

    // Asked on each pass of the loop while draining. True lets serve leave the loop, either
    // because no connection is left or because the drain deadline has passed with some still open.
    bool drained() {
        // A connection whose answer is written and that waits for its next request is done.
        std::vector<uint64_t> idle;
        for (const auto& [id, c] : connections) {
            if ((c->phase == Phase::Reading && !c->parser.started()) || c->phase == Phase::Lingering) idle.push_back(id);
        }
        for (uint64_t id : idle) closeConnection(id);
        if (connections.empty()) return true;
        if (Clock::now() < drainDeadline) return false;
        hooks.note("warn", std::to_string(connections.size()) + " requests still in flight when the drain timed out");
        // Answers that wait (a slow line being simulated) give up, so the workers can be joined.
        if (hooks.giveUp) hooks.giveUp();
        return true;
    }

    bool serve() {
        if (epollFd < 0 || wakeFd < 0 || listening.empty()) return false;
        epoll_event ev{};
        ev.events = EPOLLIN;
        for (std::size_t i = 0; i < listening.size(); ++i) {
            ev.data.u64 = 1 + i;
            epoll_ctl(epollFd, EPOLL_CTL_ADD, listening[i].fd, &ev);
        }
        ev.data.u64 = kWakeTag;
        epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &ev);
        pool = std::make_unique<eng::WorkerPool>(limits.lanes);

        epoll_event events[256];
        auto nextSweep = Clock::now();
        while (!stopping) {
            if (drainAsked && !draining) startDraining();
            if (draining && drained()) break;
            // stop and drain write the wake descriptor, so their flags are seen promptly; the 100
            // ms limit keeps the sweep and the drain deadline moving when no event comes.
            int n = epoll_wait(epollFd, events, 256, 100);
            if (n < 0 && errno != EINTR) break;
            for (int i = 0; i < n; ++i) {
                uint64_t tag = events[i].data.u64;
                if (tag > kWakeTag && tag < kFirstConnection) {
                    if (tag - 1 < listening.size() && listening[tag - 1].fd >= 0) acceptAll(listening[tag - 1]);
                } else if (tag == kWakeTag) {
                    deliverFinished();
                } else {
                    auto it = connections.find(tag);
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
        // Closing erases from the map, so the ids are copied out first. Connections with nothing
        // under way are closed without a line.
        std::vector<uint64_t> open;
        for (const auto& entry : connections) open.push_back(entry.first);
        for (uint64_t id : open) {
            Connection& c = *connections[id];
            if (c.phase == Phase::Reading && c.parser.started()) {
                hooks.refused({newRequestId(), "", "", 0, "not finished when the collector stopped",
                               secondsSince(c.started)});
            } else if (c.phase == Phase::Working || c.phase == Phase::Writing) {
                hooks.note("warn", "an answer not delivered when the collector stopped");
            }
            c.phase = Phase::Lingering;  // told of above
            closeConnection(id);
        }
        return true;
    }
};

HttpListener::HttpListener(ListenerLimits limits, ListenerHooks hooks)
    : impl_(std::make_unique<Impl>(std::move(limits), std::move(hooks))) {}

HttpListener::~HttpListener() = default;

// Takes an IPv4 address in dotted form, not a host name. Port 0 lets the system choose one, which
// is why the port returned is read back with getsockname; -1 means failure, with no socket left
// open.
int HttpListener::bind(const std::string& address, int port, bool admin) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof addr;
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, SOMAXCONN) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return -1;
    }
    impl_->listening.push_back({fd, admin});
    return ntohs(addr.sin_port);
}

bool HttpListener::serve() { return impl_->serve(); }

// The flag is set before the wake, so the loop sees it on waking. serve still waits for the
// workers to finish before it returns.
void HttpListener::stop() {
    impl_->stopping = true;
    if (impl_->wakeFd >= 0) {
        uint64_t one = 1;
        (void)!write(impl_->wakeFd, &one, sizeof one);
    }
}

// Only asks for the drain; the loop starts it on its next pass, because closing sockets and
// connections belongs to its own thread.
void HttpListener::drain() {
    impl_->drainAsked = true;
    if (impl_->wakeFd >= 0) {
        uint64_t one = 1;
        (void)!write(impl_->wakeFd, &one, sizeof one);
    }
}
