// The runner as people script it: its exit status and message for scripts it cannot run,
// and nothing it started left running or left on disk afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/store/TempDataFolder.h"

namespace {

struct RunnerRun {
    int status = -1;
    std::string errors;
};

class RunnerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // Whatever the runner leaves running is handed to this process instead of to init,
        // where the checks below can see it.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0);
    }

    // Runs the runner on SCRIPT (a path) with its own TMPDIR; standard input is empty.
    RunnerRun run(const std::string& script, const std::vector<std::string>& options = {}) {
        int err[2];
        if (pipe(err) != 0) return {};
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(err[1], 2);
            close(err[0]);
            const int nothing = open("/dev/null", O_RDONLY);
            dup2(nothing, 0);
            setenv("TMPDIR", tmp.path.c_str(), 1);
            const std::string runner = GR_BINARY_DIR "/bin/gumdroprush-headless";
            const std::string resources = GR_BINARY_DIR "/resources";
            std::vector<std::string> args = {runner, "--clock", "1798027200", "--resources", resources};
            args.insert(args.end(), options.begin(), options.end());
            args.push_back(script);
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(runner.c_str(), argv.data());
            _exit(127);
        }
        close(err[1]);
        RunnerRun result;
        char buffer[4096];
        ssize_t n;
        while ((n = read(err[0], buffer, sizeof buffer)) > 0) result.errors.append(buffer, static_cast<size_t>(n));
        close(err[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result;
    }

    std::string writeScript(const std::string& text) {
        const std::string path = scripts.file("script.scn");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return path;
    }

    // Processes the runner started that are still around (running, or ended and not
    // reaped): as children of this subreaper they are listed in /proc with it as their
    // parent. Each is ended and reaped here.
    static int leftBehind() {
        std::vector<pid_t> children;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::FILE* f = std::fopen(("/proc/" + name + "/stat").c_str(), "r");
            if (!f) continue;
            char text[1024] = {};
            const size_t n = std::fread(text, 1, sizeof text - 1, f);
            std::fclose(f);
            const std::string stat(text, n);
            // "pid (name) state ppid ...": the name may hold spaces, so read after its ')'.
            const auto close = stat.rfind(')');
            int parent = 0;
            char state = 0;
            if (close != std::string::npos && std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
                parent == getpid())
                children.push_back(static_cast<pid_t>(std::stoi(name)));
        }
        for (pid_t pid : children) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return static_cast<int>(children.size());
    }

    TempDataFolder scripts;
    TempDataFolder tmp;
};

TEST_F(RunnerProcess, AFolderGivenAsTheScriptIsAUsageError) {
    const RunnerRun r = run(scripts.path);
    EXPECT_EQ(r.status, 2) << r.errors;
    EXPECT_NE(r.errors.find("is a folder"), std::string::npos) << r.errors;
}

TEST_F(RunnerProcess, ReducedMotionComesFromTheOptionOrTheSettingsAndShowsInTheView) {
    const std::string settings = scripts.file("settings.json");
    std::FILE* f = std::fopen(settings.c_str(), "wb");
    std::fputs("{\"reduced_motion\": true}", f);
    std::fclose(f);
    const struct {
        std::vector<std::string> options;
        const char* reduced;
    } cases[] = {
        {{}, "false"},
        {{"--reduced-motion"}, "true"},
        {{"--settings", settings}, "true"},
    };
    for (const auto& c : cases) {
        const RunnerRun r = run(writeScript(std::string("boot\nframes 1\nexpect view.reducedMotion == ") + c.reduced + "\n"),
                                c.options);
        EXPECT_EQ(r.status, 0) << c.reduced << ": " << r.errors;
    }
}

TEST_F(RunnerProcess, AnExpectValueNestedTooDeepIsAScriptError) {
    const RunnerRun r = run(writeScript("boot\nframes 1\nexpect board == " + std::string(2000, '[') +
                                  std::string(2000, ']') + "\n"));
    EXPECT_EQ(r.status, 2) << r.errors;
    EXPECT_NE(r.errors.find("line 3: expect value is nested more than"), std::string::npos) << r.errors;
}

TEST_F(RunnerProcess, AScriptErrorAfterBootLeavesNothingRunningAndNothingBehind) {
    const RunnerRun r = run(writeScript("boot\npref numBombs 99\n"));
    EXPECT_EQ(r.status, 2) << r.errors;
    EXPECT_NE(r.errors.find("line 2: pref is allowed before boot only"), std::string::npos) << r.errors;
    EXPECT_EQ(leftBehind(), 0) << "the game process outlived the runner";
    EXPECT_TRUE(tmp.files().empty()) << "the runner's data folder is back in TMPDIR";
}

}  // namespace
