#pragma once
// One game process per data folder. Two processes on one folder would overwrite each
// other's progress, so a process claims its folder before it touches the store: an advisory
// lock on "<folder>/gumdroprush.lock", held until the process ends. The kernel lets go of
// it however the process ends (a kill included), so a crash never leaves a folder locked.
//
// The lock belongs to the process: claiming the folder it already holds is a no-op, and a
// child made by fork() shares its parent's claim.
#include <string>

namespace eng {

class DataFolderLock {
public:
    enum class Result {
        Claimed,        // this process owns the folder
        HeldElsewhere,  // another process owns it; `problem` says which
        Unavailable,    // no lock can be made there (a read-only folder); nothing to guard
    };

    // Claims `folder`, waiting up to `waitSeconds` for another holder to let go. Claiming a
    // second folder lets the first one go.
    static Result claim(const std::string& folder, double waitSeconds, std::string& problem);
    // Lets the folder go (tests, and a host that changes folder).
    static void release();
    // The folder this process holds, or "".
    static std::string heldFolder();

    static constexpr const char* kFileName = "gumdroprush.lock";
};

}  // namespace eng
