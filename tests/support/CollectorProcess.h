#pragma once
// The real collection server as a child process on a free loopback port. It dies with the
// test process (parent-death signal), so a crashed test never leaves a server behind.
#include <signal.h>
#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CollectorProcess {
public:
    CollectorProcess() = default;
    ~CollectorProcess() { stop(); }
    CollectorProcess(const CollectorProcess&) = delete;
    CollectorProcess& operator=(const CollectorProcess&) = delete;

    // Starts "serve --port 0 --db DB <extra>" and waits for its "listening on" lines.
    bool start(const std::string& db, const std::vector<std::string>& extra = {});
    // Starts "serve --port 0 <args>" (args name the store). The admin listener takes a free
    // loopback port too, unless the args choose it.
    bool startWith(const std::vector<std::string>& args);
    // Sends a signal and returns at once (a drain is watched from outside).
    void signal(int signal);
    // Waits up to `seconds` for the process to end by itself; its exit status, or -1 (still
    // running, then killed) or 128 + the signal that ended it.
    int waitForExit(double seconds);
    // Ends it at once, as a crash or a power cut would (SIGKILL).
    void kill();
    void stop();
    int port() const { return port_; }
    int adminPort() const { return adminPort_; }  // -1 without an admin listener
    std::string url(const std::string& path = "/collect/") const;
    std::string adminUrl(const std::string& path = "/report") const;
    // Everything it printed after the "listening on" line so far.
    std::vector<std::string> lines();
    bool waitForLine(const std::string& needle, double seconds = 5.0);

    static std::string binary();
    // "query --db DB" output.
    static std::string query(const std::string& db);
    // "query <args>" output.
    static std::string queryWith(const std::vector<std::string>& args);
    // A loopback port nobody listens on (bound, read and closed again).
    static int closedPort();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    int adminPort_ = -1;
    int out_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The whole output of a command (popen), or "" when it cannot run.
std::string runCommand(const std::string& command);

// Another helper server as a child that dies with the test process; stdout and stderr go
// to /dev/null. Returns -1 when it cannot be started.
pid_t spawnChild(const std::vector<std::string>& args);
// Asks a child to end with `signal`, waits up to `seconds` for it, then kills and reaps it.
void stopChild(pid_t pid, int signal = SIGTERM, double seconds = 3.0);
// True once something accepts connections on 127.0.0.1:port (bounded wait).
bool waitForListener(int port, double seconds = 10.0);
