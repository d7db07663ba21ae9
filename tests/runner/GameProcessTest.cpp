// How the runner's game process ends decides the scenario: a child that dies, or that
// leaves with a status other than 0 (how the sanitizers report a leak or an error at
// exit), fails it, and no child outlives its GameProcess.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "hosts/headless/GameProcess.h"
#include "hosts/headless/LineReader.h"

namespace {

// A stand-in for the game: says it is up, answers "ok" to everything and "ended" to quit,
// then leaves with the given status (or by the given signal).
GameProcess::ChildMain fakeGame(int exitStatus, int signal = 0) {
    return [exitStatus, signal](const HeadlessOptions&, int in, int out) {
        if (write(out, "ready\n", 6) != 6) _exit(1);
        LineReader commands(in);
        std::string line;
        while (commands.next(line)) {
            const bool quit = line.find(" quit") != std::string::npos;
            const std::string reply = quit ? "ended\n" : "ok\n";
            if (write(out, reply.data(), reply.size()) < 0) break;
            if (quit) break;
        }
        if (signal) std::raise(signal);
        _exit(exitStatus);
    };
}

ScriptCommand command(const char* name) {
    ScriptCommand c;
    c.line = 1;
    c.name = name;
    return c;
}

bool noChildLeft() {
    int status = 0;
    return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

TEST(GameProcess, HowTheGameEndsDecidesTheReply) {
    struct Case {
        const char* name;
        int status;
        int signal;
        GameProcess::Status expected;
        const char* text;
    };
    const Case cases[] = {
        {"clean exit", 0, 0, GameProcess::Status::Ended, ""},
        {"a leak report's status", 23, 0, GameProcess::Status::Died, "exited with status 23"},
        {"an error report's status", 1, 0, GameProcess::Status::Died, "exited with status 1"},
        {"an abort", 0, SIGABRT, GameProcess::Status::Died, "died of signal 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool atTheEnd : {false, true}) {
            GameProcess game(fakeGame(c.status, c.signal));
            std::string problem;
            ASSERT_TRUE(game.start(HeadlessOptions(), problem)) << problem;
            EXPECT_EQ(game.send(command("frames")).status, GameProcess::Status::Ok);
            // Either the script quits, or it ends with the game running and the runner quits it.
            const GameProcess::Reply reply = atTheEnd ? game.finish() : game.send(command("quit"));
            EXPECT_EQ(reply.status, c.expected);
            EXPECT_NE(reply.text.find(c.text), std::string::npos) << reply.text;
            EXPECT_FALSE(game.running());
        }
        EXPECT_TRUE(noChildLeft());
    }
}

TEST(GameProcess, AGameStillRunningEndsWithItsGameProcess) {
    {
        GameProcess game(fakeGame(0));
        std::string problem;
        ASSERT_TRUE(game.start(HeadlessOptions(), problem)) << problem;
        ASSERT_TRUE(game.running());
    }
    EXPECT_TRUE(noChildLeft());

    EXPECT_TRUE(noChildLeft());
}

}  // namespace
