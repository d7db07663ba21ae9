/*
 * Claims a folder by taking an exclusive flock on a file inside it, with the open descriptor
 * standing for the claim. Claiming, releasing and asking for the held folder all work on one
 * process-wide record under its mutex, so threads take turns, even through a wait for another
 * holder. A claim drops a different folder held before, then retries the lock until it succeeds or
 * the deadline passes. The record is filled only on success.
 */
#include "engine/io/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace eng {
namespace {

struct Held {
    std::mutex mutex;
    std::string folder;
    int fd = -1;
};

Held& held() {
    static Held h;
    return h;
}

// The holder writes its process id into the file, so a refused process can name it.
std::string holderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    // An empty file is possible here: a holder locks first and writes its id afterwards.
    if (n <= 0) return "another process";
    std::string pid(text, static_cast<size_t>(n));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid.empty() ? "another process" : "process " + pid;
}

void writeOwnPid(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Without the cut, "678" written over "12345" would leave a stray "5" line behind.
    if (::ftruncate(fd, 0) != 0) return;
    if (::pwrite(fd, pid.data(), pid.size(), 0) < 0) return;
}

// The caller holds h.mutex. With nothing held this changes nothing.
void releaseLocked(Held& h) {
    if (h.fd >= 0) ::close(h.fd);  // closing drops the flock
    h.fd = -1;
    h.folder.clear();
}

}  // namespace

DataFolderLock::Result DataFolderLock::claim(const std::string& folder, double waitSeconds, std::string& problem) {
    Held& h = held();
    std::lock_guard<std::mutex> guard(h.mutex);
    if (h.fd >= 0 && h.folder == folder) return Result::Claimed;
    // From here on a failed claim leaves the process holding no folder at all.
    releaseLocked(h);

    FileUtils::makeDirectories(folder);
    const std::string path = folder + "/" + kFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        logLine("data folder: cannot make %s (%s); playing without the one-game-per-folder guard", path.c_str(),
                std::strerror(errno));
        return Result::Unavailable;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            logLine("data folder: cannot lock %s (%s); playing without the one-game-per-folder guard", path.c_str(),
                    std::strerror(errno));
            ::close(fd);
            return Result::Unavailable;
        }
        // Checked after an attempt, so a wait of 0 still tries the lock once.
        if (std::chrono::steady_clock::now() >= deadline) {
            problem = "the data folder " + folder + " is in use by another game (" + holderOf(fd) + ")";
            ::close(fd);
            return Result::HeldElsewhere;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    writeOwnPid(fd);
    h.fd = fd;
    h.folder = folder;
    return Result::Claimed;
}

void DataFolderLock::release() {
    Held& h = held();
    std::lock_guard<std::mutex> guard(h.mutex);
    releaseLocked(h);
}

std::string DataFolderLock::heldFolder() {
    Held& h = held();
    std::lock_guard<std::mutex> guard(h.mutex);
    return h.folder;
}

}  // namespace eng
