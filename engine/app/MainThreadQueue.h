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
    // Returns how many ran.
    std::size_t runPending();
    // Called (on the posting thread, so it must be thread-safe) after each post: a host whose
    // loop sleeps until input wakes it for the work too. Empty: nothing is called.
    void setWakeHandler(std::function<void()> wake);
    std::size_t pending() const;
    // Drops the work and the wake handler (teardown).
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::function<void()> wake_;
};

}  // namespace eng
