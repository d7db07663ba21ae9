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
#include <sstream>
#include <string>
#include <vector>

#include "tests/store/TempDataFolder.h"

namespace {

struct RunnerRun {
    int status = -1;
    std::string output;
    std::string errors;
};

class RunnerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // Whatever the runner leaves running is handed to this process instead of to init,
        // where the checks below can see it.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0);
    }

    // Runs the runner on SCRIPT (a path) with its own TMPDIR and the options given before
    // the script; standard input is empty.
    RunnerRun run(const std::string& script, const std::vector<std::string>& options = {}) {
        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return {};
        const std::string runner = GR_BINARY_DIR "/bin/gumdroprush-headless";
        const std::string resources = GR_BINARY_DIR "/resources";
        std::vector<std::string> args = {runner, "--clock", "1798027200", "--resources", resources};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(script);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            close(out[0]);
            close(err[0]);
            const int nothing = open("/dev/null", O_RDONLY);
            dup2(nothing, 0);
            setenv("TMPDIR", tmp.path.c_str(), 1);
            execv(runner.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        RunnerRun result;
        // Standard error stays far below a pipe's buffer: reading the output first is safe.
        readAll(out[0], result.output);
        readAll(err[0], result.errors);
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result;
    }

    static void readAll(int fd, std::string& into) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) into.append(buffer, static_cast<size_t>(n));
        close(fd);
    }

    std::string writeFile(const std::string& name, const std::string& text) {
        const std::string path = scripts.file(name);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return path;
    }

    std::string writeScript(const std::string& text) { return writeFile("script.scn", text); }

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

// A settings file the game cannot use leaves the defaults and says so in one line, which the
// runner's first dump lists under `log` (the game read the file before the dump recorded).
TEST_F(RunnerProcess, ASettingsFileTheGameCannotUseIsOneLineInTheFirstDumpsLog) {
    const std::string script = writeScript("boot\nframes 1\ndump\nframes 1\ndump\nquit\n");
    struct Case {
        std::string file;
        std::string line;
    } cases[] = {
        {writeFile("broken.json", "{ \"analytics_url\": "), "settings: " + scripts.file("broken.json") + " is not a JSON object ("},
        {writeFile("list.json", "[1, 2]"), "settings: " + scripts.file("list.json") + " is not a JSON object (another JSON value)"},
        {scripts.path + "/missing.json", "settings: cannot read " + scripts.path + "/missing.json (not found)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const RunnerRun r = run(script, {"--settings", c.file});
        ASSERT_EQ(r.status, 0) << r.errors;
        std::vector<int> settingsLines;  // in each dump
        std::istringstream lines(r.output);
        for (std::string dump; std::getline(lines, dump);) {
            if (dump.rfind("dump ", 0) != 0) continue;
            if (settingsLines.empty()) {
                EXPECT_NE(dump.find(c.line), std::string::npos) << dump;
            }
            int count = 0;
            for (size_t l = dump.find("\"settings: "); l != std::string::npos; l = dump.find("\"settings: ", l + 1))
                ++count;
            settingsLines.push_back(count);
        }
        // One line in the first dump, not again in the second.
        EXPECT_EQ(settingsLines, (std::vector<int>{1, 0})) << r.output;
    }
}

}  // namespace
