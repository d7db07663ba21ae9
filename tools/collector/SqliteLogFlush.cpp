#include "tools/collector/SqliteLogFlush.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

SqliteLogFlush::~SqliteLogFlush() {
    if (fd_ >= 0) close(fd_);
}

// The log is one file for as long as the store's connection is open, but a flush through a
// descriptor of a file that was removed and made anew would flush nothing that matters: the
// descriptor follows the file's name.
bool SqliteLogFlush::reopenIfReplaced(std::string* error) {
    struct stat named {};
    if (stat(path_.c_str(), &named) != 0) {
        if (error) *error = "log " + path_ + ": " + std::strerror(errno);
        return false;
    }
    if (fd_ >= 0) {
        struct stat open {};
        if (fstat(fd_, &open) == 0 && open.st_ino == named.st_ino && open.st_dev == named.st_dev) return true;
        close(fd_);
    }
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        if (error) *error = "log " + path_ + ": " + std::strerror(errno);
        return false;
    }
    // A log made since the folder was last flushed would be lost with the folder's entry.
    const std::size_t slash = path_.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = dir >= 0 && fsync(dir) == 0;
    if (dir >= 0) close(dir);
    if (!flushed && error) *error = "folder " + folder + ": " + std::strerror(errno);
    return flushed;
}

bool SqliteLogFlush::flush(std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!reopenIfReplaced(error)) return false;
    if (fdatasync(fd_) != 0) {
        if (error) *error = "log " + path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
