#pragma once
// Where resources are read from and where the game may write.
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
    std::optional<std::string> readResource(const std::string& name) const;

    static std::optional<std::string> readFile(const std::string& path);
    // A read that tells a file that is not there from one that is there but cannot be read
    // (permissions, an I/O error, a folder in its place): only the first may be replaced.
    struct ReadResult {
        enum class Status { Ok, Missing, Unreadable } status = Status::Missing;
        std::string data;
        int error = 0;  // errno of the failure
    };
    static ReadResult readFileChecked(const std::string& path);
    // Atomic replace: a temporary file of its own beside the target, fsync, rename. Every
    // write gets a new temporary name, so two writers never share one. With
    // `keepPreviousAs`, the file being replaced stays on under that name; it takes the place
    // of the older one there only once the new data is complete on disk, and is whole or
    // not there at all.
    static bool writeFileAtomically(const std::string& path, const std::string& data,
                                    const std::string& keepPreviousAs = "");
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
