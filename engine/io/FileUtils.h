#pragma once
// Where resources are read from and where the game may write.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& instance();

    // Folder that holds the built resources (art output). Relative resource names
    // ("stars.plist", "zh/font1.fnt") resolve against it.
    void setResourceRoot(const std::string& folder);
    const std::string& resourceRoot() const { return resourceRoot_; }
    // The writable folder (preference file, installation id). Created when missing.
    void setWritablePath(const std::string& folder);
    const std::string& writablePath() const { return writablePath_; }

    std::string fullPathForResource(const std::string& name) const;
    bool resourceExists(const std::string& name) const;
    // A resource read by the resource rules below; null when it cannot be read.
    std::optional<std::string> readResource(const std::string& name) const;

    // Sizes no real file of the kind reaches; a larger one is refused with one log line, so a
    // file linked to an endless device or grown by accident can never exhaust memory.
    static constexpr std::size_t kMaxResourceBytes = 64u << 20;  // the largest atlas page is under 1 MB
    static constexpr std::size_t kMaxStoreBytes = 64u << 20;     // the preference file, queues and all

    // How a file may be read. A stored file (the writable folder's) and a resource are opened
    // without blocking and only a regular file is read: a FIFO or a device in a file's place
    // must never stall or flood the game. A stored file's link is followed only to a file
    // inside the writable folder. A file the operator names (settings) may be anything that
    // reads, a pipe included. Every read stops past `maxBytes`.
    struct ReadRules {
        std::size_t maxBytes = kMaxResourceBytes;
        bool regularOnly = true;
        std::string linksWithin;  // non-empty: links are followed only to files inside this folder
    };
    static ReadRules resourceRules() { return {}; }
    // A file of the writable folder, at most `maxBytes`.
    ReadRules storedRules(std::size_t maxBytes) const { return {maxBytes, true, writablePath_}; }
    static ReadRules givenFileRules(std::size_t maxBytes) { return {maxBytes, false, ""}; }

    // A read that tells a file that is not there from one that is there but cannot be read
    // (permissions, an I/O error, a folder, FIFO or device in its place, a link out of the
    // folder, too large): only the first may be replaced.
    struct ReadResult {
        enum class Status { Ok, Missing, Unreadable } status = Status::Missing;
        std::string data;
        int error = 0;        // errno of the failure, 0 when a rule refused the file
        std::string problem;  // why it is unreadable, for a log line
    };
    static ReadResult readFileChecked(const std::string& path, const ReadRules& rules = resourceRules());
    // readFileChecked's data, or null (a refusal by a rule logs one line).
    static std::optional<std::string> readFile(const std::string& path, const ReadRules& rules = resourceRules());
    // Atomic replace: a temporary file of its own beside the target, fsync, rename. Every
    // write gets a new temporary name, so two writers never share one. With
    // `keepPreviousAs`, the file being replaced stays on under that name; it takes the place
    // of the older one there only once the new data is complete on disk, and is whole or
    // not there at all.
    static bool writeFileAtomically(const std::string& path, const std::string& data,
                                    const std::string& keepPreviousAs = "");
    // The same without the log line: 0 when the file is in place, else the errno of the
    // failure (ENOSPC on a full disk, EROFS on a read-only one), and `what` says which step.
    static int replaceFile(const std::string& path, const std::string& data, const std::string& keepPreviousAs,
                           std::string* what = nullptr);
    // Removes temporaries that writes of `path` left behind when a process died mid-write.
    // Only for the owner of the folder (see DataFolderLock): another writer's would go too.
    static void removeStaleTemporaries(const std::string& path);
    static bool fileExists(const std::string& path);
    static bool makeDirectories(const std::string& path);

private:
    std::string resourceRoot_ = ".";
    std::string writablePath_ = ".";
};

}  // namespace eng
