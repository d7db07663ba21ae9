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
    // Atomic replace: temporary file beside the target, fsync, rename.
    static bool writeFileAtomically(const std::string& path, const std::string& data);
    static bool fileExists(const std::string& path);
    static bool makeDirectories(const std::string& path);

private:
    std::string resourceRoot_ = ".";
    std::string writablePath_ = ".";
};

}  // namespace eng
