/*
 * Runs one private database server per object: start() finds the binaries, makes a temporary
 * folder, fills it with a new cluster through initdb and then launches postgres on it. Programs go
 * through spawnAs, which forks, drops root where needed and sends output to server.log in that
 * folder. halt() and resume() stop and relaunch the server on the same folder, while stop() also
 * removes it. A failure in start() goes through fail(), which saves the log into the error text
 * before cleaning up.
 */
#include "tests/support/PostgresServer.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "tests/support/CollectorProcess.h"
#include "tests/support/ProgramPath.h"

namespace fs = std::filesystem;

namespace {

const char* const kSuperuser = "collector";

// Both programs must be there, since a client-side install may lack one. The error_code overloads
// make an unreadable folder count as no server instead of throwing.
bool hasServer(const fs::path& folder) {
    std::error_code ignored;
    return fs::exists(folder / "initdb", ignored) && fs::exists(folder / "postgres", ignored);
}

// Runs a program as the given user; the child dies with us. Output goes to `logFile`.
pid_t spawnAs(const std::vector<std::string>& args, uid_t uid, gid_t gid, const std::string& folder,
              const std::string& logFile) {
    // The argument array is built before the fork, because allocating memory in the child is not
    // async-signal-safe. The copy supplies the writable strings that execv's signature asks for,
    // and the array must end in a null pointer.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    // The parent leaves here with the child's pid, or with -1 when the fork failed.
    if (pid != 0) return pid;
    // Only async-signal-safe calls between fork and exec.
    if (getuid() == 0 && (setgid(gid) != 0 || setuid(uid) != 0)) _exit(126);
    // After the change of user, which clears it; the server stops at once if we die.
    prctl(PR_SET_PDEATHSIG, SIGQUIT);
    // If the parent died before prctl took effect, no death signal would come. A changed parent
    // pid reveals that case.
    if (getppid() != parent) _exit(1);
    // The test's own working folder may be closed to the server's user.
    if (chdir(folder.c_str()) != 0) _exit(126);
    // Append mode lets initdb, postgres and a resumed server share one log without erasing earlier
    // output.
    int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    int null = open("/dev/null", O_RDONLY);
    if (log >= 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
    }
    if (null >= 0) dup2(null, STDIN_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
}

int waitFor(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal has no exit code and gives -1, so callers can treat anything but
    // 0 as failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "";
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
    return out;
}

}  // namespace

std::string PostgresServer::binaryFolder() {
    // A set variable is final: when its folder lacks the programs the answer is "", with no
    // fallback to the PATH.
    if (const char* chosen = std::getenv("GR_POSTGRES_BIN")) return hasServer(chosen) ? chosen : "";
    // An initdb on the PATH (often a link) names the folder that holds the server too.
    const std::string initdb = findOnPath("initdb");
    std::error_code ec;
    const fs::path real = initdb.empty() ? fs::path() : fs::canonical(initdb, ec);
    if (!initdb.empty() && !ec && hasServer(real.parent_path())) return real.parent_path().string();
    std::string best;
    int bestVersion = -1;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        // Versions compare as numbers, so 15 beats 9, which a text comparison would get wrong. A
        // name without leading digits counts as 0. If the parent folder is missing, the error code
        // leaves the loop empty.
        int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion && hasServer(entry.path() / "bin")) {
            bestVersion = version;
            best = (entry.path() / "bin").string();
        }
    }
    return best;
}

bool PostgresServer::fail(const std::string& why) {
    error_ = why;
    if (!folder_.empty()) {
        // The log must be read before stop(), which deletes the folder holding it.
        std::string log = readFile(folder_ + "/server.log");
        if (!log.empty()) error_ += "\n" + log;
    }
    stop();
    return false;
}

bool PostgresServer::start(bool durable) {
    const std::string bin = binaryFolder();
    if (bin.empty()) {
        return fail("no PostgreSQL server installed (initdb and postgres); scripts/deps.sh installs Debian's "
                    "postgresql");
    }
    char pattern[] = "/tmp/gr-pg-XXXXXX";
    if (!mkdtemp(pattern)) return fail("cannot make a temporary folder");
    folder_ = pattern;
    uid_ = getuid();
    gid_ = getgid();
    if (uid_ == 0) {
        const passwd* user = getpwnam("postgres");
        if (!user) user = getpwnam("nobody");
        if (!user) return fail("running as root and no user to run the server as");
        uid_ = user->pw_uid;
        gid_ = user->pw_gid;
        // mkdtemp opens the folder to its owner alone, so without this the unprivileged server
        // could not enter it.
        if (chown(folder_.c_str(), uid_, gid_) != 0) return fail("cannot hand the folder to the server's user");
    }
    const std::string log = folder_ + "/server.log";
    pid_t init = spawnAs({bin + "/initdb", "-D", folder_ + "/data", "-U", kSuperuser, "-A", "trust", "-E", "UTF8",
                          "--locale=C", "--no-sync", "--no-instructions"},
                         uid_, gid_, folder_, log);
    if (init < 0 || waitFor(init) != 0) return fail("initdb failed");
    bin_ = bin;
    durable_ = durable;
    return launch() || fail("postgres did not come up");
}

bool PostgresServer::launch() {
    // An empty listen_addresses turns TCP off. The port then merely names the socket file inside
    // folder_, so servers in different folders can share 5432.
    pid_ = spawnAs({bin_ + "/postgres", "-D", folder_ + "/data", "-k", folder_, "-c", "listen_addresses=", "-c",
                    durable_ ? "fsync=on" : "fsync=off", "-c", "max_connections=200", "-c", "shared_buffers=32MB"},
                   uid_, gid_, folder_, folder_ + "/server.log");
    return pid_ >= 0 && waitUntilReady();
}

void PostgresServer::halt() {
    stopChild(pid_, SIGINT, 10.0);
    pid_ = -1;
}

bool PostgresServer::resume() {
    // Refuses when start() has not succeeded in making a folder, or while a server process is
    // still held.
    if (folder_.empty() || pid_ > 0) return false;
    return launch();
}

bool PostgresServer::waitUntilReady() {
    const std::string conninfo = "host=" + folder_ + " port=5432 dbname=postgres user=" + kSuperuser;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (PQping(conninfo.c_str()) == PQPING_OK) return true;
        int status = 0;
        // Notices a server that exited during startup instead of waiting out the 30 seconds. The
        // child is reaped here, so pid_ is reset to keep a later stop from signalling a reused
        // pid.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string PostgresServer::url(const std::string& database) {
    const std::string base = "postgresql://" + std::string(kSuperuser) + "@/";
    const std::string socket = "?host=" + folder_ + "&port=5432";
    PGconn* conn = PQconnectdb((base + "postgres" + socket).c_str());
    if (PQstatus(conn) == CONNECTION_OK) {
        // The name is the test's own (letters and underscores), never outside input.
        PQclear(PQexec(conn, ("CREATE DATABASE " + database).c_str()));
    }
    PQfinish(conn);
    return base + database + socket;
}

void PostgresServer::stop() {
    // Fast shutdown: open sessions are ended, the server exits.
    stopChild(pid_, SIGINT, 10.0);
    pid_ = -1;
    if (!folder_.empty()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        // The cleared name makes a second stop(), such as the destructor's, skip the removal.
        folder_.clear();
    }
}
