#include "engine/io/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/app/Session.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string parentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporaries are "<name>.tmp-XXXXXX" (and "<name>.tmp" from builds before unique names).
std::string temporaryPrefix(const std::string& path) { return path + ".tmp"; }

// The rename is only durable once the folder entry itself is on disk.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// `path` becomes `backup` too: a hard link under a name of its own, renamed over the older
// backup, so no byte is copied and the backup is never half there. Where the file system
// has no hard links, a copy.
bool keepAsBackup(const std::string& path, const std::string& backup) {
    std::string temp = temporaryPrefix(backup) + "-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // only to reserve a new name
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(temp.c_str());
    if (::link(path.c_str(), temp.c_str()) != 0) {
        const FileUtils::ReadResult previous = FileUtils::readFileChecked(path);
        return previous.status == FileUtils::ReadResult::Status::Ok &&
               FileUtils::writeFileAtomically(backup, previous.data);
    }
    if (::rename(temp.c_str(), backup.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

std::optional<std::string> realPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return std::nullopt;
    std::string out = real;
    std::free(real);
    return out;
}

}  // namespace

FileUtils& FileUtils::instance() { return Session::current().files(); }

void FileUtils::setResourceRoot(const std::string& folder) {
    resourceRoot_ = folder.empty() ? "." : folder;
}

void FileUtils::setWritablePath(const std::string& folder) {
    writablePath_ = folder.empty() ? "." : folder;
    while (writablePath_.size() > 1 && writablePath_.back() == '/') writablePath_.pop_back();
    if (!makeDirectories(writablePath_)) {
        logLine("files: cannot create writable folder %s: %s", writablePath_.c_str(),
                std::strerror(errno));
    }
}

std::string FileUtils::fullPathForResource(const std::string& name) const {
    if (!name.empty() && name.front() == '/') return name;
    return resourceRoot_ + "/" + name;
}

bool FileUtils::resourceExists(const std::string& name) const {
    return fileExists(fullPathForResource(name));
}

std::optional<std::string> FileUtils::readResource(const std::string& name) const {
    return readFile(fullPathForResource(name));
}

std::optional<std::string> FileUtils::readFile(const std::string& path, const ReadRules& rules) {
    ReadResult read = readFileChecked(path, rules);
    if (read.status == ReadResult::Status::Ok) return std::move(read.data);
    if (read.status == ReadResult::Status::Unreadable && read.error == 0)
        logLine("files: %s refused: %s", path.c_str(), read.problem.c_str());
    return std::nullopt;
}

FileUtils::ReadResult FileUtils::readFileChecked(const std::string& path, const ReadRules& rules) {
    ReadResult result;
    const auto fail = [&result](int error, std::string problem) {
        result.status = ReadResult::Status::Unreadable;
        result.error = error;
        result.problem = error != 0 ? std::strerror(error) : std::move(problem);
        result.data.clear();
        return result;
    };
    std::string target = path;
    if (!rules.linksWithin.empty()) {
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) return result;  // Missing
            return fail(errno, "");
        }
        if (S_ISLNK(entry.st_mode)) {
            const std::optional<std::string> real = realPath(path);
            const std::optional<std::string> folder = realPath(rules.linksWithin);
            if (!real) return fail(0, "a link to nothing that is there");
            if (!folder || real->compare(0, folder->size() + 1, *folder + "/") != 0)
                return fail(0, "a link leading out of " + rules.linksWithin + " (to " + *real + ")");
            target = *real;
        }
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int flags = O_RDONLY | O_CLOEXEC | (rules.regularOnly ? O_NONBLOCK : 0) |
                      (rules.linksWithin.empty() ? 0 : O_NOFOLLOW);
    const int fd = ::open(target.c_str(), flags);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            result.error = errno;
            return result;  // Missing
        }
        return fail(errno, "");
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error, "");
    }
    if (rules.regularOnly && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(0, std::string(kindOf(st.st_mode)) + ", not a regular file");
    }
    const std::string tooLarge = "larger than " + std::to_string(rules.maxBytes) + " bytes";
    if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > rules.maxBytes) {
        ::close(fd);
        return fail(0, tooLarge);
    }
    if (S_ISREG(st.st_mode)) result.data.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // EISDIR lands here too: a folder where the file should be is not a missing file.
            const int error = errno;
            ::close(fd);
            return fail(error, "");
        }
        if (n == 0) break;
        // A file still growing, or a device without end: stop one chunk past the bound.
        if (result.data.size() + static_cast<size_t>(n) > rules.maxBytes) {
            ::close(fd);
            return fail(0, tooLarge);
        }
        result.data.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    result.status = ReadResult::Status::Ok;
    return result;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data,
                                    const std::string& keepPreviousAs) {
    std::string what;
    const int error = replaceFile(path, data, keepPreviousAs, &what);
    if (error != 0) logLine("files: cannot %s: %s", what.c_str(), std::strerror(error));
    return error == 0;
}

int FileUtils::replaceFile(const std::string& path, const std::string& data, const std::string& keepPreviousAs,
                           std::string* what) {
    const auto failed = [what](int error, std::string step) {
        if (what) *what = std::move(step);
        return error != 0 ? error : EIO;
    };
    // The temporary sits beside the target so the rename never crosses a file system, and
    // its name is new for every write: two writers (two processes, or a writer thread and a
    // late exit path) must never fill the same temporary.
    std::string temp = temporaryPrefix(path) + "-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return failed(errno, "create a temporary beside " + path);
    // mkostemp makes the file private; the store has always been readable like any other file.
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, data);
    // Without the fsync a power cut after the rename could leave an empty file in place of
    // the old one.
    ok = ok && ::fsync(fd) == 0;
    int savedErrno = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return failed(savedErrno, "write " + temp);
    }
    // Not fatal: the new file still goes in, only without its previous one beside it.
    if (!keepPreviousAs.empty() && fileExists(path) && !keepAsBackup(path, keepPreviousAs))
        logLine("files: cannot keep %s as %s: %s", path.c_str(), keepPreviousAs.c_str(), std::strerror(errno));
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return failed(error, "replace " + path);
    }
    syncFolder(parentFolder(path));
    return 0;
}

void FileUtils::removeStaleTemporaries(const std::string& path) {
    const std::string folder = parentFolder(path);
    const std::string prefix = baseName(temporaryPrefix(path));
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        if (rest.empty() || (rest.size() == 7 && rest[0] == '-')) ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
}

bool FileUtils::fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace eng
