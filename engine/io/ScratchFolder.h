#pragma once
// A private folder for one run of a test, a benchmark or a tool, made under TMPDIR (or /tmp)
// and removed with everything in it when the object goes, so nothing a run writes outlives it.
#include <string>

namespace eng {

class ScratchFolder {
public:
    // `tag` starts the folder's name, so a leftover (after a crash) says whose it was.
    explicit ScratchFolder(const std::string& tag);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // False when the folder could not be made; path() is then empty.
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string file(const std::string& leaf) const { return path_ + "/" + leaf; }

    // The folder temporary files belong in: TMPDIR when set, else /tmp.
    static std::string temporaryRoot();

private:
    std::string path_;
};

}  // namespace eng
