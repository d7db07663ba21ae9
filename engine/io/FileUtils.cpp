#include "engine/io/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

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

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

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

std::optional<std::string> FileUtils::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // One read of the whole file: a stream copy goes a character at a time, which is slow
    // where every call costs (the browser build reads a megabyte-sized atlas at start).
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::string data(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (size > 0 && !in.read(data.data(), size)) return std::nullopt;
    return data;
}

FileUtils::ReadResult FileUtils::readFileChecked(const std::string& path) {
    ReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        result.status = (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Status::Missing
                                                              : ReadResult::Status::Unreadable;
        return result;
    }
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // EISDIR lands here too: a folder where the file should be is not a missing file.
            result.error = errno;
            result.status = ReadResult::Status::Unreadable;
            result.data.clear();
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        result.data.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    result.status = ReadResult::Status::Ok;
    return result;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data,
                                    const std::string& keepPreviousAs) {
    // The temporary sits beside the target so the rename never crosses a file system, and
    // its name is new for every write: two writers (two processes, or a writer thread and a
    // late exit path) must never fill the same temporary.
    std::string temp = temporaryPrefix(path) + "-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        logLine("files: cannot create a temporary beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // mkostemp makes the file private; the store has always been readable like any other file.
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, data);
    // Without the fsync a power cut after the rename could leave an empty file in place of
    // the old one.
    ok = ok && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        logLine("files: cannot write %s: %s", temp.c_str(), std::strerror(savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    // Not fatal: the new file still goes in, only without its previous one beside it.
    if (!keepPreviousAs.empty() && fileExists(path) && !keepAsBackup(path, keepPreviousAs))
        logLine("files: cannot keep %s as %s: %s", path.c_str(), keepPreviousAs.c_str(), std::strerror(errno));
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        logLine("files: cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(parentFolder(path));
    return true;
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
