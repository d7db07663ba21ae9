#pragma once
// The collector's one pool of threads: jobs run in arrival order within a lane, and each lane
// has threads of its own, so one kind of work never waits behind another (uploads never wait
// for a report). The storage work blocks (SQLite locks, database round trips), so it runs here
// and never in the listener's loop.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
public:
    // Threads per lane; lane i is threadsPerLane[i] threads.
    explicit WorkerPool(std::vector<int> threadsPerLane);
    ~WorkerPool();  // runs what is queued, then joins
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::size_t lane, std::function<void()> job);
    // Jobs of the lane queued or running now.
    std::size_t load(std::size_t lane);

private:
    struct Lane {
        std::deque<std::function<void()>> jobs;
        std::size_t running = 0;
        // One job wakes one of its lane's threads: waking every thread of the pool for each
        // upload cost more than the upload's own work on a busy machine.
        std::condition_variable wake;
    };
    void run(std::size_t lane);

    std::mutex mutex_;
    std::vector<Lane> lanes_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
