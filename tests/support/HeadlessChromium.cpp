/*
 * Runs chromium as a child process for one page and collects what it prints. chromiumDumpDom and
 * chromiumScreenshot choose the page arguments and judge the outcome; runChromium does the rest: a
 * temporary folder, arguments and environment built before the fork, output read through a pipe
 * until end of file or the deadline, then the process group killed, the child reaped and the
 * folder removed. The end of the output counts as finished, whatever the exit status, so both
 * callers check afterwards that they got their document or picture.
 */
#include "tests/support/HeadlessChromium.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "tests/support/ProgramPath.h"

namespace {

// Runs chromium with the given page arguments; its standard output is returned.
bool runChromium(const std::vector<std::string>& pageArgs, std::string& out, std::string* error, double seconds) {
    const std::string binary = chromiumBinary();
    if (binary.empty()) {
        if (error) *error = "chromium is not installed (scripts/deps.sh installs Debian's chromium)";
        return false;
    }
    // mkdtemp fills in the X's in place, so this has to be a writable array.
    char pattern[] = "/tmp/gr-chromium-XXXXXX";
    if (!mkdtemp(pattern)) {
        if (error) *error = "cannot make a profile folder";
        return false;
    }
    const std::string profile = pattern;
    std::vector<std::string> args = {binary, "--headless", "--disable-gpu", "--no-first-run",
                                     "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--user-data-dir=" + profile + "/profile"};
    // Its sandbox cannot start as root; anyone else keeps it.
    if (geteuid() == 0) args.push_back("--no-sandbox");
    args.insert(args.end(), pageArgs.begin(), pageArgs.end());
    // These pointers borrow the strings in args, which must not change from here to execve; the
    // null marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its crash reports and caches go under the home folder whatever the profile says: give
    // it the private folder as its home, so nothing is left in the real one.
    std::vector<std::string> environment = {"HOME=" + profile, "XDG_CONFIG_HOME=" + profile + "/config",
                                            "XDG_CACHE_HOME=" + profile + "/cache"};
    // The inherited variables are copied except the three set above, so that the child does not
    // see two values for one name.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
            entry.rfind("XDG_CACHE_HOME=", 0) != 0) {
            environment.push_back(entry);
        }
    }
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::error_code ignored;
        std::filesystem::remove_all(profile, ignored);
        return false;
    }
    // Taken before the fork: if the test dies before prctl has run, no death signal comes, and the
    // child notices by its changed parent.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        // Its own process group, so its helper processes go with it.
        setpgid(0, 0);
        dup2(pipeFds[1], STDOUT_FILENO);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDERR_FILENO);
        }
        close(pipeFds[0]);
        close(pipeFds[1]);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The parent must drop its copy of the write end, or read would never report the end of the
    // output.
    close(pipeFds[1]);
    bool finished = false;
    if (pid > 0) {
        // Set here as well as in the child, so the group exists whichever of the two runs first.
        setpgid(pid, pid);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        char buffer[65536];
        for (;;) {
            // Worked out anew on each turn, so a steady trickle of output cannot stretch the
            // limit. Zero or less must be caught before poll, which takes a negative time as no
            // limit.
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now()).count());
            pollfd p{pipeFds[0], POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0) break;
            ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            // Reached once no process holds the write end. A failed execve (status 127) also comes
            // here, with nothing printed.
            if (n <= 0) {
                finished = true;
                break;
            }
            out.append(buffer, static_cast<std::size_t>(n));
        }
        // Done after a normal finish too, for helpers that are still running, and before the
        // folder they write in is removed.
        kill(-pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(pipeFds[0]);
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    if (!finished && error) *error = pid < 0 ? "cannot start chromium" : "chromium did not finish in time";
    return finished;
}

}  // namespace

std::string chromiumBinary() {
    const std::string chromium = findOnPath("chromium");
    return chromium.empty() ? findOnPath("chromium-browser") : chromium;
}

std::string chromiumDumpDom(const std::string& url, std::string* error, double seconds) {
    std::string out;
    // After a timeout the part already read is dropped, so a caller does not mistake half a
    // document for a whole one.
    if (!runChromium({"--dump-dom", url}, out, error, seconds)) return "";
    if (out.empty() && error) *error = "chromium printed no document";
    return out;
}

bool chromiumScreenshot(const std::string& url, const std::string& png, int width, int height, std::string* error,
                        double seconds) {
    std::string out;
    if (!runChromium({"--hide-scrollbars", "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                      "--screenshot=" + png, url},
                     out, error, seconds)) {
        return false;
    }
    if (access(png.c_str(), R_OK) != 0) {
        if (error) *error = "chromium wrote no screenshot";
        return false;
    }
    return true;
}
