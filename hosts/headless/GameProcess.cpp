/*
 * Forks the game into a child process and talks to it over two pipes, one text line per command
 * and one per answer. start forks and waits for "ready", send writes an encoded command and sorts
 * the answer by its first word, and reap collects the exit status and closes the pipes. In the
 * child, serveCommands boots a GameSession and answers until a command ends the process or its
 * input closes. A pid_ above zero means a child is still to be reaped; reap resets it, so finish
 * and the destructor do nothing after an end already seen.
 */
#include "hosts/headless/GameProcess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/io/PreferenceFile.h"
#include "hosts/headless/GameSession.h"

namespace {

// A pipe may take only part of a long dump line, so the loop goes on from where write stopped. A
// signal before the first byte means a retry, while 0 counts as failure so the loop cannot spin.
bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] void serveCommands(const HeadlessOptions& options, int in, int out) {
    GameSession session(options);
    std::string problem;
    if (!session.boot(problem)) {
        writeAll(out, "error " + problem + "\n");
        _exit(2);
    }
    writeAll(out, "ready\n");
    LineReader commands(in);
    std::string line;
    while (commands.next(line)) {
        CommandResult result = session.execute(decodeCommand(line));
        // _exit does not flush stdio, so text the game printed must leave the buffer here, before
        // a kill ends the process.
        std::fflush(stdout);
        switch (result.kind) {
            case CommandResult::Kind::Ok: writeAll(out, "ok\n"); break;
            case CommandResult::Kind::Dump: writeAll(out, "dump " + result.text + "\n"); break;
            case CommandResult::Kind::ScriptError: writeAll(out, "error " + result.text + "\n"); break;
            case CommandResult::Kind::Exit:
                if (result.flushWriterFirst) {
                    // Writes already handed to the store's writer land; nothing else does.
                    eng::PreferenceFile::instance().waitForWriter();
                    writeAll(out, "ended\n");
                    _exit(0);
                }
                writeAll(out, "ended\n");
                std::exit(result.exitStatus);
        }
    }
    // The runner went away: end as a normal exit would.
    std::exit(0);
}

}  // namespace

GameProcess::GameProcess() : GameProcess(serveCommands) {}

GameProcess::GameProcess(ChildMain child) : child_(std::move(child)) {}

GameProcess::~GameProcess() { finish(); }

bool GameProcess::start(const HeadlessOptions& options, std::string& problem) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) {
        problem = std::string("cannot create pipes: ") + std::strerror(errno);
        return false;
    }
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        problem = std::string("cannot start the game process: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // Each side drops the ends it doesn't use: if the child kept its own copy of down[1], it
        // would never read end of input when the runner goes away.
        close(down[1]);
        close(up[0]);
        child_(options, down[0], up[1]);
        _exit(0);
    }
    close(down[0]);
    close(up[1]);
    pid_ = pid;
    toChild_ = down[1];
    fromChild_ = up[0];
    replies_.reset(fromChild_);

    std::string line;
    if (replies_.next(line) && line == "ready") return true;
    problem = line.rfind("error ", 0) == 0 ? line.substr(6) : "the game process died while starting";
    reap(Status::Ended);
    return false;
}

// Call it only when the child is ending or killed, since waitpid blocks until then. Passing Died
// reports Died even for exit status 0, because the child did not announce a normal end.
GameProcess::Reply GameProcess::reap(Status ifClean) {
    int status = 0;
    waitpid(pid_, &status, 0);
    close(toChild_);
    close(fromChild_);
    pid_ = -1;
    if (WIFSIGNALED(status))
        return {Status::Died, "the game process died of signal " + std::to_string(WTERMSIG(status))};
    // Even after a clean "ended" the status counts: the sanitizers report leaks and errors
    // at exit through it.
    if (ifClean != Status::Ended || WEXITSTATUS(status) != 0)
        return {Status::Died, "the game process exited with status " + std::to_string(WEXITSTATUS(status))};
    return {ifClean, {}};
}

GameProcess::Reply GameProcess::send(const ScriptCommand& command) {
    if (!writeAll(toChild_, encodeCommand(command) + "\n")) return reap(Status::Died);
    std::string line;
    if (!replies_.next(line)) return reap(Status::Died);
    if (line == "ok") return {Status::Ok, {}};
    if (line.rfind("dump ", 0) == 0) return {Status::Dump, line.substr(5)};
    if (line.rfind("error ", 0) == 0) return {Status::ScriptError, line.substr(6)};
    if (line == "ended") return reap(Status::Ended);
    return {Status::Died, "unexpected reply from the game process: " + line};
}

GameProcess::Reply GameProcess::finish() {
    if (!running()) return {Status::Ended, {}};
    ScriptCommand quit;
    quit.name = "quit";
    Reply reply = send(quit);
    // Anything but the end (a confused child) still must not outlive the runner.
    if (running()) {
        kill(pid_, SIGKILL);
        reply = reap(Status::Died);
    }
    return reply;
}
