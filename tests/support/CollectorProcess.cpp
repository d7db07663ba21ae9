/*
 * Runs the server binary as a child process and follows it through its standard output.
 * startWith() forks, reads the port lines on the calling thread, then hands the same pipe to a
 * reader thread that collects later lines in lines_, which both threads touch under mutex_.
 * Shutting down goes in one order: end and reap the child, join the reader, close the pipe. The
 * free functions at the end do the same forking and bounded waiting for other helper processes.
 */
#include "tests/support/CollectorProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

// Only standard output is captured and the exit status is dropped, so a command that fails without
// printing looks like one with an empty answer.
std::string runCommand(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string CollectorProcess::binary() { return GR_BINARY_DIR "/bin/gumdroprush-collector"; }

std::string CollectorProcess::query(const std::string& db) { return queryWith({"--db", db}); }

std::string CollectorProcess::queryWith(const std::vector<std::string>& args) {
    std::string command = std::string("'").append(binary()) + "' query";
    // The tests' own paths and URLs: no single quotes in them.
    for (const std::string& arg : args) command += " '" + arg + "'";
    return runCommand(command);
}

int CollectorProcess::closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back. The socket never
    // listens, and -1 comes back when any step fails.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    close(fd);
    return port;
}

bool CollectorProcess::start(const std::string& db, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--db", db};
    args.insert(args.end(), extra.begin(), extra.end());
    return startWith(args);
}

void CollectorProcess::kill() {
    // The pid stays the child's own until stop() reaps it, so the second signal that stop() sends
    // cannot reach another process.
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    stop();
}

bool CollectorProcess::startWith(const std::vector<std::string>& storeArgs) {
    {
        // Lines of an earlier run must go, or waitForLine() could match one of them.
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }
    std::vector<std::string> args = {binary(), "serve", "--port", "0"};
    args.insert(args.end(), storeArgs.begin(), storeArgs.end());
    bool expectAdmin = true;
    auto chosen = std::find(storeArgs.begin(), storeArgs.end(), "--admin-listen");
    if (chosen == storeArgs.end()) {
        args.insert(args.end(), {"--admin-listen", "127.0.0.1:0"});
    } else {
        // With "--admin-listen off" the server names one port, and waiting for a second line would
        // use up the deadline and fail the start. An option given last, without a value, still
        // expects the line.
        expectAdmin = chosen + 1 == storeArgs.end() || *(chosen + 1) != "off";
    }
    // The pointers lead into the strings of args, so args must not change from here on. The array
    // is built before the fork because the child may not allocate.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before prctl took effect sends no death signal any more; the changed
        // parent pid shows it, and the child leaves by itself.
        if (getppid() != parent) _exit(1);
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent must give up its write end, or the pipe would never report its end and joining
    // the reader would hang.
    close(pipeFds[1]);
    pid_ = pid;
    out_ = pipeFds[0];

    // The first lines name the ports; give a loaded machine a few seconds for them.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Reads one byte at a time so that nothing after the newline is taken from the reader thread.
    // Both port lines share the one deadline, and a timeout or a closed pipe returns what has come
    // so far.
    auto readLine = [&] {
        std::string line;
        while (line.find('\n') == std::string::npos) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now()).count());
            if (left <= 0) break;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) break;
            char c;
            if (read(out_, &c, 1) != 1) break;
            line += c;
        }
        return line;
    };
    // "listening on ADDRESS:PORT", then (unless it is off) "admin listening on ADDRESS:PORT".
    auto portOf = [](const std::string& line, const std::string& prefix) {
        const std::size_t colon = line.rfind(':');
        return line.rfind(prefix, 0) == 0 && colon != std::string::npos ? std::atoi(line.c_str() + colon + 1) : -1;
    };
    port_ = portOf(readLine(), "listening on ");
    adminPort_ = expectAdmin ? portOf(readLine(), "admin listening on ") : -1;
    if (port_ <= 0 || (expectAdmin && adminPort_ <= 0)) {
        stop();
        return false;
    }

    // reader_ must not be joinable here, as assigning over such a std::thread terminates the
    // program; a second start needs stop() first.
    reader_ = std::thread([this] {
        std::string partial;
        char buffer[1024];
        ssize_t n;
        while ((n = read(out_, buffer, sizeof buffer)) > 0) {
            partial.append(buffer, static_cast<size_t>(n));
            size_t nl;
            // One read may hold several lines or a piece of one: "ab\ncd" stores "ab" and keeps
            // "cd" until its newline comes.
            while ((nl = partial.find('\n')) != std::string::npos) {
                std::lock_guard<std::mutex> lock(mutex_);
                lines_.push_back(partial.substr(0, nl));
                partial.erase(0, nl + 1);
            }
        }
    });
    return true;
}

void CollectorProcess::stop() {
    // The child goes first, since its end closes the pipe and lets the reader finish; the
    // descriptor is closed only after the join, when nobody reads it. A pid of -1 is ignored, so
    // stopping twice does nothing more.
    stopChild(pid_);
    pid_ = -1;
    if (reader_.joinable()) reader_.join();
    if (out_ >= 0) {
        close(out_);
        out_ = -1;
    }
}

std::string CollectorProcess::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string CollectorProcess::adminUrl(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(adminPort_) + path;
}

void CollectorProcess::signal(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
}

int CollectorProcess::waitForExit(double seconds) {
    if (pid_ <= 0) return -1;
    int status = 0;
    for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has reaped the child, so its pid may be given to another process and must
            // not be signalled again.
            pid_ = -1;
            if (reader_.joinable()) reader_.join();
            if (out_ >= 0) {
                close(out_);
                out_ = -1;
            }
            // A child ended by SIGKILL, signal 9, gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        usleep(10000);
    }
    // stop() asks with SIGTERM and allows its own few seconds before SIGKILL, so this call can
    // last longer than `seconds`.
    stop();
    return -1;
}

std::vector<std::string> CollectorProcess::lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool CollectorProcess::waitForLine(const std::string& needle, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // Searches a copy of everything printed since the start, so a line that came before this
        // call counts too.
        for (const auto& line : lines()) {
            if (line.find(needle) != std::string::npos) return true;
        }
        usleep(5000);
    }
    return false;
}

pid_t spawnChild(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // A program that cannot be executed still yields a valid pid here; it shows only as a child
    // that exits with 127.
    return pid;
}

void stopChild(pid_t pid, int signal, double seconds) {
    // To kill(), 0 means the whole process group and -1 every process it may signal, so neither
    // may get through.
    if (pid <= 0) return;
    kill(pid, signal);
    int status = 0;
    for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this wait has no time limit; it also clears the
    // zombie.
    waitpid(pid, &status, 0);
}

bool waitForListener(int port, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // Each try takes a new socket, because one whose connect failed cannot be relied on for
        // another.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        if (ok) return true;
        usleep(20000);
    }
    return false;
}
