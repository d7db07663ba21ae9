#pragma once
// Work that other threads hand to the main thread. The Director runs it at the start of
// every frame, so posted work never overlaps a frame. One for the process, whichever game
// session is current: a game's end clears what was posted for it.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();
    // Thread-safe.
    void post(std::function<void()> work);
    // Main thread: runs what was posted before this call; work posted meanwhile waits.
    void runPending();
    std::size_t pending() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace eng
