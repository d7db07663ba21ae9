#include "hosts/headless/GameProcess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/io/PreferenceFile.h"
#include "hosts/headless/GameSession.h"

namespace {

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

// Reads one line; false at end of file.
bool readLine(int fd, std::string& buffer, std::string& line) {
    for (;;) {
        auto nl = buffer.find('\n');
        if (nl != std::string::npos) {
            line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return true;
        }
        char chunk[65536];
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

[[noreturn]] void serveCommands(const HeadlessOptions& options, int in, int out) {
    GameSession session(options);
    session.boot();
    std::string buffer, line;
    while (readLine(in, buffer, line)) {
        CommandResult result = session.execute(decodeCommand(line));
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

bool GameProcess::start(const HeadlessOptions& options, std::string& problem) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) {
        problem = std::string("cannot create pipes: ") + std::strerror(errno);
        return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        problem = std::string("cannot start the game process: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        close(down[1]);
        close(up[0]);
        serveCommands(options, down[0], up[1]);
    }
    close(down[0]);
    close(up[1]);
    pid_ = pid;
    toChild_ = down[1];
    fromChild_ = up[0];
    pending_.clear();
    return true;
}

GameProcess::Reply GameProcess::reap(Status ifClean) {
    int status = 0;
    waitpid(pid_, &status, 0);
    close(toChild_);
    close(fromChild_);
    pid_ = -1;
    Reply reply{ifClean, {}};
    if (WIFSIGNALED(status)) {
        reply = {Status::Died, "the game process died of signal " + std::to_string(WTERMSIG(status))};
    } else if (ifClean != Status::Ended) {
        reply = {Status::Died, "the game process exited with status " + std::to_string(WEXITSTATUS(status))};
    }
    return reply;
}

GameProcess::Reply GameProcess::send(const ScriptCommand& command) {
    if (!writeAll(toChild_, encodeCommand(command) + "\n")) return reap(Status::Died);
    std::string line;
    if (!readLine(fromChild_, pending_, line)) return reap(Status::Died);
    if (line == "ok") return {Status::Ok, {}};
    if (line.rfind("dump ", 0) == 0) return {Status::Dump, line.substr(5)};
    if (line.rfind("error ", 0) == 0) return {Status::ScriptError, line.substr(6)};
    if (line == "ended") return reap(Status::Ended);
    return {Status::Died, "unexpected reply from the game process: " + line};
}

void GameProcess::finish() {
    if (!running()) return;
    ScriptCommand quit;
    quit.name = "quit";
    send(quit);
}
