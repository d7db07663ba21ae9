/*
 * A non-empty path_ means this object made the folder and must delete it.
 */
#include "engine/io/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace eng {

std::string ScratchFolder::temporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

ScratchFolder::ScratchFolder(const std::string& tag) {
    std::string pattern = temporaryRoot() + "/" + tag + "-XXXXXX";
    // mkdtemp fills in the X's in place, so pattern then holds the real name.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace eng
