/*
 * Searches the PATH folders in order and returns the first executable match.
 */
#include "tests/support/ProgramPath.h"

#include <unistd.h>

#include <cstdlib>

std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return "";
    const std::string list = path;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string candidate = list.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        // After the last entry this is list.size() + 1, which ends the loop.
        start = end + 1;
    }
    return "";
}
