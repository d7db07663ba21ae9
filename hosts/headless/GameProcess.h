#pragma once
// One launch of the game as a child process, driven one command at a time over pipes.
// Each `boot` is a real new process on the same data folder, so `kill` really ends it
// without exit handlers and `quit` really runs them.
#include <sys/types.h>

#include <functional>
#include <string>

#include "hosts/headless/LineReader.h"
#include "hosts/headless/Options.h"
#include "hosts/headless/Script.h"

class GameProcess {
public:
    enum class Status { Ok, Dump, ScriptError, Ended, Died };
    struct Reply {
        Status status = Status::Ok;
        std::string text;
    };
    // What runs in the child: once up it says "ready" on `out` (or "error <why>" and ends),
    // then reads encoded commands from `in`, answers one line each on `out`, and ends the
    // process itself. The default is the real game.
    using ChildMain = std::function<void(const HeadlessOptions& options, int in, int out)>;

    GameProcess();
    explicit GameProcess(ChildMain child);
    // A game still running is quit and reaped: nothing the runner starts outlives it.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Forks and boots the game and waits until it is up; false when the process could not
    // be started or refused to boot (another game holds the data folder).
    bool start(const HeadlessOptions& options, std::string& problem);
    Reply send(const ScriptCommand& command);
    bool running() const { return pid_ > 0; }
    // Ends a still running game normally (as `quit` would) and reaps it. Died when it
    // ended badly: a signal, or an exit status other than 0 (a sanitizer report, a leak).
    Reply finish();

    // Runs fn (returning true on success) in a short-lived child process and waits; true
    // when it succeeded.
    template <typename Fn>
    static bool runInChild(Fn fn);

private:
    Reply reap(Status ifClean);
    ChildMain child_;
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    LineReader replies_{-1};
};

#include <sys/wait.h>
#include <unistd.h>

template <typename Fn>
bool GameProcess::runInChild(Fn fn) {
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) _exit(fn() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
